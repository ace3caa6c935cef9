#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "core/list.h"
#include "core/proc.h"
#include "core/str.h"
#include "core/util.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "libcrm/libcrm_internal.h"

namespace bren::ha::crm {

bool NodeLineRead(char *line, SzList **ppFields, std::set<std::string> &names) {
    if (BLIBCStrTrimSpace(line, nullptr) <= 0) return true;
    BLIBCSzListClear(*ppFields);
    if (BLIBCStrTok(line, " \t", ppFields) < 0) return false;
    if ((*ppFields)->nItem != 3) return true;
    if (std::strcmp(BLIBCSzListGet(*ppFields, 2), "lost") == 0) return true;
    names.insert(BLIBCSzListGet(*ppFields, 1));
    return true;
}

}  // namespace bren::ha::crm

int HACrmListNodes(std::set<std::string> &nodes) {
    SzList *pFields = BLIBCSzListAlloc(1024);
    if (!pFields) return -1;
    bren::ScopeExit freeFields([&] { BLIBCSzListFree(pFields); });
    FILE *fp = BLIBCPopen(HA_PKG_CRM_NODE, "r", "--list", static_cast<const char *>(nullptr));
    if (!fp) return -1;
    std::set<std::string> names;
    const int status =
        bren::ha::crm::ReadOutput(fp, [&](char *line) { return bren::ha::crm::NodeLineRead(line, &pFields, names); });
    if (status != 0) return -1;
    nodes.swap(names);
    return static_cast<int>(nodes.size());
}
