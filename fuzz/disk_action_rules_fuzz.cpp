// Feeds arbitrary bytes to the disk action rule reader as a rule file (an
// anonymous memory file reached through /proc/self/fd), under both rule
// paths, then tests every rule read against a few disks.  No document but
// the memory file is ever opened: the fuzzer reads nothing on disk.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "disk/disk_action_internal.h"
#include "hw/disk_action.h"
#include "fuzz_mem_file.h"

namespace {

std::string memPath;
xmlExternalEntityLoader defaultLoader;

// The rule file itself is the only document ever opened.
xmlParserInputPtr OnlyTheRuleFile(const char *szUrl, const char *szId, xmlParserCtxtPtr ctxt) {
    if (!szUrl || memPath != szUrl) return nullptr;
    return defaultLoader(szUrl, szId, ctxt);
}
void Quiet(void *, const char *, ...) {}

struct Disk {
    const char *szModel;
    const char *szFirmware;
    int32_t container;
    unsigned build;
};
const Disk kDisks[] = {
    {"WD40EFRX-68N32N0", "82.00A82", 1, 42218},
    {"ST4000NM0035", "TN02", 2, 64570},
    {"", "", 0, 0},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    defaultLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(OnlyTheRuleFile);
    xmlSetGenericErrorFunc(nullptr, Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const MemFile file;
    if (!file.Fill(data, size)) return 0;
    if (memPath.empty()) memPath = file.path;
    const std::string &path = memPath;

    // The custom file's rules are appended to the default file's, as the
    // loader does.
    DISK_ACTION_DB db{};
    BRENDiskParseEnum(path.c_str(), &db, BREN_DISK_ACTION_DEFAULT_XPATH, 0);
    BRENDiskParseEnum(path.c_str(), &db, BREN_DISK_ACTION_CUSTOM_XPATH, 1);
    for (const Disk &d : kDisks) {
        bren::diskaction::Facts facts{d.szModel, d.szFirmware, d.container, d.build,
                                      [](const char *szPattern) { return szPattern[0] == 'W' ? 1 : 0; },
                                      [] { return "E10M20-T1"; },
                                      [](char *szBuf, int cbBuf) {
                                          std::snprintf(szBuf, static_cast<size_t>(cbBuf), "RX1217");
                                          return true;
                                      }};
        int32_t mask = 0;
        DISK_ACTION_LIST *pList = nullptr;
        bren::diskaction::ActionsCollect(db, facts, &mask, &pList);
        BRENDiskActionListFree(&pList);
    }
    BRENDiskParseEnumFree(&db);
    return 0;
}
