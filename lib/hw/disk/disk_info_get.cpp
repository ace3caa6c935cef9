#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

namespace {

bool SizeRead(const char *szName, uint64_t *pSize) {
    char szFile[256];
    std::snprintf(szFile, sizeof szFile, "/sys/block/%s/size", szName);
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLOG_ERR("Failed to open %s", szFile);
        return false;
    }
    unsigned long long sectors;
    if (std::fscanf(fp.get(), "%llu", &sectors) != 1) {
        BLOG_ERR("Failed to get size\n");
        return false;
    }
    *pSize = sectors * 512;
    return true;
}

bool LogicalBlockSizeRead(const char *szName, uint32_t *pSize) {
    char szFile[256];
    std::snprintf(szFile, sizeof szFile, "%s/%s/%s", "/sys/block", szName, "queue/logical_block_size");
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLOG_ERR("Fail to fopen [%s]. errno=%m", szFile);
        return false;
    }
    char szLine[64];
    if (!std::fgets(szLine, sizeof szLine, fp.get())) {
        BLOG_ERR("Fail to get disk logical block size");
        return false;
    }
    *pSize = static_cast<uint32_t>(std::strtoul(szLine, nullptr, 10));
    return true;
}

}  // namespace

int BRENDiskInfoGet(const char *szDisk, BRENDiskInfo **ppInfo) {
    if (!szDisk || !ppInfo) {
        BLOG_ERR("bad paramters");
        return -1;
    }
    auto *pInfo = static_cast<BRENDiskInfo *>(std::calloc(1, sizeof(BRENDiskInfo)));
    if (!pInfo) {
        BLOG_ERR("Failed to calloc for %s, errno=%m", szDisk);
        return -1;
    }
    bren::ScopeExit release([pInfo] { BRENDiskInfoFree(pInfo); });
    if (BRENDiskPathParse(szDisk, &pInfo->loc) != 0) {
        BLOG_ERR("Failed to parse disk path %s", szDisk);
        return -1;
    }
    char szDisk128[128];
    if (BRENDiskPartitionNumRemove(szDisk, szDisk128, sizeof szDisk128) != 0) return -1;
    const char *szName = std::strncmp(szDisk128, "/dev/", 5) == 0 ? szDisk128 + 5 : szDisk128;
    // At most 15 characters; the zeroed record ends the name.
    std::memcpy(pInfo->szName, szName, std::min(std::strlen(szName), sizeof pInfo->szName - 1));
    std::snprintf(pInfo->szPath, sizeof pInfo->szPath, "/dev/%s", pInfo->szName);
    if (BRENDiskGetModel(pInfo->szPath, pInfo->szModel, sizeof pInfo->szModel) != 0) pInfo->szModel[0] = '\0';
    if (!SizeRead(pInfo->szName, &pInfo->size)) return -1;
    if (BRENDiskIsSecureErasing(pInfo->szPath)) {
        pInfo->erasing = 1;
    } else if (!LogicalBlockSizeRead(pInfo->szName, &pInfo->logicalBlockSize)) {
        BLOG_ERR("Fail to get disk logical block size");
        return -1;
    }
    release.dismiss();
    *ppInfo = pInfo;
    return 1;
}
