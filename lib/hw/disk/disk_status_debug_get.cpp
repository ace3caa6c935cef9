#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/hash.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/smartctl.h"

int BRENDiskStatusDebugGet(const char *szPath, const char *szKey, char *szBuf, int32_t cbBuf) {
    if (!szPath || !szKey || !szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (BLIBCSupportDiskStatusDebug() != 1) return 0;
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    if (!pHash) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    bren::ScopeExit freeHash([&pHash] { BLIBCSzHashFree(pHash); });
    char szFirm[32];
    char szSerial[32];
    if (BRENSmartFirmAndSerialRead(szPath, szFirm, sizeof szFirm, szSerial, sizeof szSerial) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    // Anyone may plant a link or a FIFO under the file's name in /tmp.
    bren::UniqueFile fp(bren::FopenRegularNoFollow(BREN_DISK_STATUS_DEBUG_FILE, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    const int n = bren::FileGetSectionFrom(fp.get(), szSerial, &pHash);
    if (n < 0) return -1;
    if (n == 0) return 0;
    const char *szValue = BLIBCSzHashGetValue(pHash, szKey);
    if (!szValue) return 0;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", szValue);
    return 1;
}

namespace bren::disk {

int StatusDebugIntGet(const char *szPath, const char *szKey, int32_t *pValue) {
    if (!szPath || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, szKey, szValue, sizeof szValue);
    if (rc != 1) return rc;
    errno = 0;
    char *pEnd = nullptr;
    const long value = std::strtol(szValue, &pEnd, 10);
    if (pEnd == szValue) errno = EINVAL;
    if (!errno && (value < INT32_MIN || value > INT32_MAX)) errno = ERANGE;
    if (errno == EINVAL || errno == ERANGE) return 0;
    *pValue = static_cast<int32_t>(value);
    return 1;
}

}  // namespace bren::disk

int BRENDiskStatusDebugTempGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "temp", pValue);
}

int BRENDiskStatusDebugUncGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "unc", pValue);
}

int BRENDiskStatusDebugLifeGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "life", pValue);
}

int BRENDiskStatusDebugCritGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "crit", pValue);
}

int BRENDiskStatusDebugPercUsedGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "perc_used", pValue);
}

int BRENDiskStatusDebugAdvCodeGet(const char *szPath, char *szBuf, int32_t cbBuf) {
    if (!szPath || !szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, "adv_code", szValue, sizeof szValue);
    if (rc != 1) return rc;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", szValue);
    return 1;
}

int BRENDiskStatusDebugSmartTestGet(const char *szPath, int32_t *pValue) {
    if (!szPath || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, "smart_test", szValue, sizeof szValue);
    if (rc != 1) return rc;
    static const struct {
        const char *szText;
        int32_t value;
    } kResults[] = {{"completed", 1}, {"aborted", 2}, {"interrupted", 3}, {"damage", 4}, {"none", 6}};
    for (const auto &r : kResults) {
        if (std::strcmp(szValue, r.szText) == 0) {
            *pValue = r.value;
            return 1;
        }
    }
    *pValue = 0;
    return 0;
}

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
