#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "block/block_internal.h"
#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/block.h"

namespace {

constexpr int kSlavesWaitTries = 22;
// Stacked device-mapper devices are a few levels deep at most; a loop in
// sysfs must not recurse without end.
constexpr int kMaxDmDepth = 8;

// Major number of "device-mapper" in /proc/devices, looked up once per
// process; -1 until found.
int g_dmMajor = -1;

int DmMajorGet() {
    if (g_dmMajor >= 0) return g_dmMajor;
    bren::UniqueFile fp(std::fopen("/proc/devices", "r"));
    if (!fp) return -1;
    g_dmMajor = bren::block::DmMajorRead(fp.get());
    return g_dmMajor;
}

bool PathExists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Lists the slaves directory, waiting for it to be filled: a device-mapper
// table that was just loaded shows its slaves only a moment later.
int SlavesList(const std::string &slavesDir, SzList **ppSlaves) {
    for (int i = 0; i < kSlavesWaitTries; ++i) {
        if (PathExists(slavesDir)) {
            BLIBCSzListClear(*ppSlaves);
            const int n = BLIBCFileEnumDir(slavesDir.c_str(), nullptr, ppSlaves, BLIBC_FILE_ENUM_DIR);
            if (n > 0) return n;
        }
        if (i + 1 < kSlavesWaitTries) ::sleep(1);
    }
    BLOG_ERR("Failed to opendir %s", slavesDir.c_str());
    BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    return -1;
}

int SlavesCollect(const char *szName, SzList **ppList, int depth) {
    if (!BRENDiskIsDM(szName)) {
        return BLIBCSzListPush(ppList, szName) < 0 ? -1 : 0;
    }
    if (depth >= kMaxDmDepth) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    const std::string slavesDir = "/sys/block/" + std::string(szName) + "/slaves/";
    SzList *pSlaves = BLIBCSzListAlloc(512);
    if (!pSlaves) {
        BLOG_ERR("Failed to alloc disk list");
        return -1;
    }
    bren::ScopeExit freeSlaves([&] { BLIBCSzListFree(pSlaves); });
    const int n = SlavesList(slavesDir, &pSlaves);
    if (n < 0) return -1;
    // A multipath device has one or two paths to its disk.
    if (n > 2) {
        BLOG_ERR("Failed to opendir %s", slavesDir.c_str());
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        const char *szSlave = BLIBCSzListGet(pSlaves, i);
        if (!szSlave) continue;
        const std::string slavePath = slavesDir + szSlave;
        if (!PathExists(slavePath)) {
            BLOG_ERR("slave path is not existed: %s", slavePath.c_str());
            continue;
        }
        if (SlavesCollect(szSlave, ppList, depth + 1) < 0) return -1;
    }
    return 0;
}

bool ListEnsure(SzList **ppList) {
    if (*ppList) return true;
    *ppList = BLIBCSzListAlloc(512);
    if (!*ppList) {
        BLOG_ERR("Failed to alloc disk list");
        return false;
    }
    return true;
}

}  // namespace

namespace bren::block {

int DmMajorRead(FILE *fp) {
    char *line = nullptr;
    size_t cap = 0;
    bren::ScopeExit freeLine([&] { std::free(line); });
    while (::getline(&line, &cap, fp) >= 0) {
        int major = -1;
        char szName[256];
        if (std::sscanf(line, "%d %255s\n", &major, szName) != 2) continue;
        if (std::strcmp(szName, "device-mapper") == 0) return major;
    }
    return -1;
}

bool DevMajorRead(FILE *fp, const char *szPath, int *pMajor) {
    char szLine[64];
    if (!std::fgets(szLine, sizeof szLine, fp)) {
        BLOG_ERR("Failed to read from %s", szPath);
        return false;
    }
    int minor = -1;
    if (std::sscanf(szLine, "%d:%d", pMajor, &minor) != 2) {
        BLOG_ERR("content is not major:minor : %s", szLine);
        return false;
    }
    return true;
}

}  // namespace bren::block

int BRENDiskIsDM(const char *szDevice) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szDevice, 0);
    const std::string devFile = "/sys/block/" + std::string(bren::block::SkipDevPrefix(szDevice)) + "/dev";
    bren::UniqueFile fp(std::fopen(devFile.c_str(), "r"));
    if (!fp) {
        BLOG_ERR("fopen %s failed", devFile.c_str());
        return 0;
    }
    int major = -1;
    if (!bren::block::DevMajorRead(fp.get(), devFile.c_str(), &major)) return 0;
    const int dmMajor = DmMajorGet();
    return dmMajor >= 0 && major == dmMajor ? 1 : 0;
}

int BRENDiskDMSlavesGet(const char *szDevice, SzList **ppList) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szDevice, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != ppList, -1);
    try {
        char szName[256];
        if (BRENDevNameGet(szDevice, szName, sizeof szName) < 0) return -1;
        if (!ListEnsure(ppList)) return -1;
        return SlavesCollect(szName, ppList, 0);
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}

int BRENDiskPhysicalNameGet(const char *szDevice, char *szName, int cbName) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szDevice, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != szName, -1);
    BLIBC_CHECK_ARG_LOG(0 < cbName, -1);
    char szShort[256];
    if (BRENDevNameGet(szDevice, szShort, sizeof szShort) < 0) {
        BLOG_ERR("Can't get the device name %s", szDevice);
        return -1;
    }
    const char *szResult = szShort;
    SzList *pList = nullptr;
    bren::ScopeExit freeList([&] { BLIBCSzListFree(pList); });
    if (BLIBCSupportMultipath() && BRENDiskIsDM(szShort)) {
        if (BRENDiskDMSlavesGet(szShort, &pList) < 0 || !BLIBCSzListGet(pList, 0)) {
            BLOG_ERR("Failed to disk list from multipath device %s", szDevice);
            return -1;
        }
        szResult = BLIBCSzListGet(pList, 0);
    }
    if (std::strlen(szResult) >= static_cast<size_t>(cbName)) {
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    std::strcpy(szName, szResult);
    return 0;
}

int BRENDiskPhysicalListGet(const char *szDevice, SzList **ppList) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szDevice, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != ppList, -1);
    char szShort[256];
    if (BRENDevNameGet(szDevice, szShort, sizeof szShort) < 0) {
        BLOG_ERR("Can't get the device name %s", szDevice);
        return -1;
    }
    if (BLIBCSupportMultipath() && BRENDiskIsDM(szShort)) {
        if (BRENDiskDMSlavesGet(szShort, ppList) < 0) {
            BLOG_ERR("Failed to disk list from multipath device %s", szDevice);
            return -1;
        }
        return 0;
    }
    if (!ListEnsure(ppList)) return -1;
    return BLIBCSzListPush(ppList, szShort) < 0 ? -1 : 0;
}
