#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/file.h"
#include "core/log.h"
#include "core/str.h"
#include "hw/disk_action.h"

namespace {

// A value cut to 31 characters, then trimmed, into a 32-byte field.
void FieldSet(char *szField, const xmlChar *value) {
    std::snprintf(szField, 32, "%s", value ? reinterpret_cast<const char *>(value) : "");
    BLIBCStrTrimSpace(szField, nullptr);
}

void RuleFill(xmlNodePtr pNode, DISK_ACTION_RULE *pRule) {
    struct Field {
        const char *name;
        char *dest;
    };
    const Field fields[] = {
        {"model", pRule->szModel},         {"firmware", pRule->szFirmware}, {"serial", pRule->szSerial},
        {"eunit", pRule->szEunit},         {"version", pRule->szVersion},   {"vendor", pRule->szVendor},
        {"adaptercard", pRule->szAdapterCard}, {"extra_info", pRule->szExtraInfo},
    };
    for (xmlAttrPtr pAttr = pNode->properties; pAttr; pAttr = pAttr->next) {
        const char *szName = reinterpret_cast<const char *>(pAttr->name);
        if (strcasecmp(szName, "internal") == 0) {
            pRule->internal = 1;
            continue;
        }
        for (const Field &f : fields) {
            if (strcasecmp(szName, f.name) != 0) continue;
            xmlChar *value = xmlNodeListGetString(pNode->doc, pAttr->children, 1);
            FieldSet(f.dest, value);
            xmlFree(value);
            break;
        }
    }
}

// Rules of the selected nodes appended after the table's count; the new
// count.
int32_t RulesAppend(xmlNodeSetPtr pSet, DISK_ACTION_DB *pDb) {
    int32_t count = pDb->count;
    for (int i = 0; i < pSet->nodeNr; ++i) {
        xmlNodePtr pNode = pSet->nodeTab[i];
        if (!pNode || pNode->type != XML_ELEMENT_NODE || !pNode->name ||
            strcasecmp(reinterpret_cast<const char *>(pNode->name), "disk") != 0)
            continue;
        DISK_ACTION_RULE *pRule = &pDb->pRules[count];
        std::memset(pRule, 0, sizeof *pRule);
        const xmlChar *text = pNode->children ? pNode->children->content : nullptr;
        if (!text ||
            BRENDiskParseAction(reinterpret_cast<const char *>(text), &pRule->action, pRule->szAction,
                                sizeof pRule->szAction) != 0)
            continue;
        RuleFill(pNode, pRule);
        ++count;
    }
    return count;
}

// Room for n more rules; false when the table cannot grow.
bool TableGrow(DISK_ACTION_DB *pDb, int n, const char *szFile, int optional, bool *pIgnore) {
    const size_t total = static_cast<size_t>(pDb->count) + static_cast<size_t>(n);
    const size_t bytes = total * sizeof(DISK_ACTION_RULE);
    if (pDb->pRules) {
        void *p = std::realloc(pDb->pRules, bytes);
        if (!p) {
            BLOG_ERR("Failed to realloc size [%zd], ignore this file %s", static_cast<ssize_t>(bytes), szFile);
            *pIgnore = optional != 0;
            return false;
        }
        pDb->pRules = static_cast<DISK_ACTION_RULE *>(p);
        std::memset(pDb->pRules + pDb->count, 0, static_cast<size_t>(n) * sizeof(DISK_ACTION_RULE));
        return true;
    }
    pDb->pRules = static_cast<DISK_ACTION_RULE *>(std::calloc(total, sizeof(DISK_ACTION_RULE)));
    if (!pDb->pRules) {
        BLOG_ERR("malloc error size [%zd]", static_cast<ssize_t>(bytes));
        pDb->count = 0;
        return false;
    }
    return true;
}

// The selected nodes' rules appended to the table; 0 or -1.
int FileRulesAppend(xmlDocPtr pDoc, const char *szFile, DISK_ACTION_DB *pDb, const char *szXPath, int optional) {
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> ctx(xmlXPathNewContext(pDoc),
                                                                        xmlXPathFreeContext);
    if (!ctx) {
        BLOG_ERR("Error: unable to create new XPath context");
        return -1;
    }
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(szXPath), ctx.get()), xmlXPathFreeObject);
    if (!result) {
        BLOG_ERR("Error: unable to evaluate xpath expression %s", szXPath);
        return -1;
    }
    xmlNodeSetPtr pSet = result->type == XPATH_NODESET ? result->nodesetval : nullptr;
    if (!pSet || pSet->nodeNr <= 0) {
        if (optional) return 0;
        BLOG_ERR("Error: [%s] result nodes is %d", szXPath, 0);
        return -1;
    }
    bool ignore = false;
    if (!TableGrow(pDb, pSet->nodeNr, szFile, optional, &ignore)) return ignore ? 0 : -1;
    pDb->count = RulesAppend(pSet, pDb);
    return 0;
}

}  // namespace

int BRENDiskParseEnum(const char *szFile, DISK_ACTION_DB *pDb, const char *szXPath, int optional) {
    if (!szFile || !pDb || !szXPath) return -1;
    struct stat st;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(nullptr, xmlFreeDoc);
    if (stat(szFile, &st) == 0 && S_ISREG(st.st_mode)) doc.reset(xmlParseFile(szFile));
    if (!doc) {
        if (optional) return 0;
        BLOG_ERR("Error: unable to parse file [%s]", szFile);
        return -1;
    }
    const int ret = FileRulesAppend(doc.get(), szFile, pDb, szXPath, optional);
    // A failing file leaves no rules behind.
    if (ret != 0 && pDb->pRules) BRENDiskParseEnumFree(pDb);
    return ret;
}
