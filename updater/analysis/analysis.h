// Release descriptions and the decision whether the upgrade may run.
#pragma once

#include <cstdint>

#include "updater.h"

// The installed release ("/etc.defaults/VERSION" and "breninfo.conf" under
// a root directory).
struct SysVersionInfo {
    int major;
    int minor;
    int combined;  // major * 100 + minor % 100: 6.2 is 602
    int buildNumber;
    int buildPhase;
    char szProductVersion[33];
    char szUnique[129];
    char szOsName[9];
};

// Codes the analysis hands to main as the exit status.
enum : int {
    UPDT_ERR_ROOT_MOUNT = 5,
    UPDT_ERR_SYS_VERSION = 6,
    UPDT_ERR_PATCH_VERSION = 7,
    UPDT_ERR_SYS_UNIQUE = 8,
    UPDT_ERR_PATCH_UNIQUE = 9,
    UPDT_ERR_NOT_NEWER = 10,
    UPDT_ERR_UNIQUE_DIFFER = 12,
    UPDT_ERR_MAJOR_TOO_OLD = 13,
    UPDT_ERR_NO_SPACE = 16,
    UPDT_ERR_TOO_OLD = 20,
};

int SysVersionRead(const char *szRoot, SysVersionInfo *pSys, int *pErr);
int PatchVersionRead(const char *szDir, PatchVersionInfo *pPatch, int *pErr);
int VersionCheck(const SysVersionInfo *pSys, const PatchVersionInfo *pPatch, int fSkipMinimum,
                 int fAllowSameBuild, int *pErr);
int SystemPartitionSizeCheck(uint64_t cbNeededKiB);
int SystemPartitionResizable(uint64_t cSectors);
int UpgradeAnalyze(int fNetInstall, PatchVersionInfo *pPatch);
// The identity check of a small update: 0, or -1 when the patch is not for
// this system.
int SmallUpdateUniqueCheck();
