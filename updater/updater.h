// Run state of one updater run and the patch's release description,
// shared by the upgrade steps.
#pragma once

#include <cstdint>

#define UPDATER_DEFAULT_VOLUME "/volume1"
#define UPDATER_DEFAULT_LANG "enu"

extern char g_szTargetVolume[32];   // -v, -r, -d; "/tmp" for -g on eMMC boot
extern char g_szPatchDir[256];      // the unpacked patch, working directory
extern char g_szLang[8];            // -l
extern char g_szProgramPath[1024];  // -p
extern int g_fGroupUpdate;          // -g
extern int g_fNetInstall;           // running in the installer's ramdisk
extern int g_fEmmcBoot;             // support_emmc_boot

// The patch's "VERSION".
struct PatchVersionInfo {
    char szUnique[129];
    char szProductVersion[33];
    int major;
    int minor;
    int buildPhase;
    int buildNumber;
    int combined;
    uint64_t cbExtractKiB;
    uint64_t cbPackageExtractKiB;
    uint64_t cbIndexDbExtractKiB;
    uint64_t cbHdPackExtractKiB;
};
