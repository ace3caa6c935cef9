// The boot partition's kernel, ramdisk and boot files.
#pragma once

#include <cstdint>

#define BOOT_MOUNT_POINT "/tmp/bootmnt"
#define BOOT_TABLE_SIZE 10

struct BootFileEntry {
    const char *szBootName;   // name on the boot partition
    const char *szPatchName;  // name in the patch directory
    uint64_t cbSize;          // 512 x allocated blocks
    int fPresent;
    int fRequired;
};

// The built-in template, copied into a working table when the boot-partition
// work starts.
extern const BootFileEntry g_rgBootFileTemplate[BOOT_TABLE_SIZE];

int BootFileRemove(const char *szName);
int BRENRedBootUpdCheckAndApply(int fGroupUpdate);
int BRENBootInitPatch(BootFileEntry *rgEntry, int cEntry);
int BootImagesBackup(BootFileEntry *rgEntry, int cEntry);
int BootImagesInstall(BootFileEntry *rgEntry, int cEntry, int fSmallUpdate);
int BootImagesRestore(BootFileEntry *rgEntry, int cEntry);
int BRENBootVerifyPatch(const char *szDir);
int FactoryBootFilesUpdate();
int BRENSyncCmd(int fDump);
