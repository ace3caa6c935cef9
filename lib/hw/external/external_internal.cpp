#include "external/external_internal.h"

#include <cstdio>

#include "core/conf.h"
#include "hw/disk.h"

namespace bren::external {

namespace {

std::string Pattern(const char *szFormat, const char *szPrefix) {
    char sz[128];
    std::snprintf(sz, sizeof sz, szFormat, szPrefix);
    return sz;
}

}  // namespace

std::string SataPattern() {
    return Pattern("/sys/block/%s*", "sata");
}

std::string NvmePattern() {
    return Pattern("/sys/block/%s*n*", "nvme");
}

bool PortPatterns(int portType, std::vector<std::string> *pPatterns) {
    switch (portType) {
    case BREN_PORT_INTERNAL:
    case BREN_PORT_CACHE:
        if (BLIBCSupportNvme() == 1) pPatterns->push_back(NvmePattern());
        pPatterns->push_back(SataPattern());
        return true;
    case BREN_PORT_ESATA:
    case BREN_PORT_EUNIT:
    case BREN_PORT_SYSTEM: pPatterns->push_back(SataPattern()); return true;
    case BREN_PORT_USB: pPatterns->push_back(Pattern("/sys/block/%s*", "usb")); return true;
    case BREN_PORT_BOOT: pPatterns->push_back(Pattern("/sys/block/%s", "brenboot")); return true;
    case BREN_PORT_ISCSI: pPatterns->push_back(Pattern("/sys/block/%s*", "iscsi")); return true;
    default: return false;
    }
}

SzList *PatternList(const std::vector<std::string> &patterns) {
    SzList *pList = BLIBCSzListAlloc(1024);
    if (!pList) return nullptr;
    for (const std::string &p : patterns) {
        if (BLIBCSzListPush(&pList, p.c_str()) < 0) {
            BLIBCSzListFree(pList);
            return nullptr;
        }
    }
    return pList;
}

}  // namespace bren::external
