#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "hw/disk.h"
#include "hw/smartctl.h"

int BRENDiskStatusDebugSmartInfoGet(const char *szPath, BRENSmartAttrList **ppList) {
    if (!szPath || !ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    *ppList = nullptr;
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, "smart_info", szValue, sizeof szValue);
    if (rc != 1) return rc;
    BRENSmartAttrList *pHead = nullptr;
    BRENSmartAttrList **ppTail = &pHead;
    char *pSave = nullptr;
    for (char *szEntry = strtok_r(szValue, ";", &pSave); szEntry; szEntry = strtok_r(nullptr, ";", &pSave)) {
        char rgsz[BREN_SMART_ATTR_FIELDS][BREN_SMART_ATTR_FIELD_SIZE];
        // An entry without all four fields carries no attribute to report.
        if (std::sscanf(szEntry, "#%31[^,], %31[^,], %31[^,], %31[^,]", rgsz[0], rgsz[1], rgsz[2], rgsz[3]) !=
            BREN_SMART_ATTR_FIELDS)
            continue;
        auto *pNode = static_cast<BRENSmartAttrList *>(std::calloc(1, sizeof(BRENSmartAttrList)));
        if (!pNode) {
            BRENSmartAttrListFree(pHead);
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            return -1;
        }
        std::memcpy(pNode->rgszField, rgsz, sizeof rgsz);
        *ppTail = pNode;
        ppTail = &pNode->pNext;
    }
    *ppList = pHead;
    return 1;
}
