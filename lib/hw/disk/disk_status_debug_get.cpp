#include <cstdio>
#include <new>

#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/hash.h"
#include "core/util.h"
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
