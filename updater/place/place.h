// Placement of the new release on the target volume.
#pragma once

#include "updater.h"

#define ROOT_MOUNT_POINT "/tmpRoot"

// Release files in the patch directory.
#define PATCH_ROOT_ARCHIVE "hda1.tgz"  // xz data despite its name
#define PATCH_PACKAGES "packages"
#define PATCH_INDEXDB "indexdb.txz"
#define PATCH_HDPACK "brenhdpack_img.txz"
#define PATCH_SAS_TOOL "sas_fw_upgrade_tool"

// Their upgrade names on the target volume, read by the next boot.
#define UPGRADE_ROOT_TAR "BrenUpgrade.tar"
#define UPGRADE_ROOT_TGZ "BrenUpgrade.tar.gz"
#define UPGRADE_PACKAGES "BrenUpgradePackages"
#define UPGRADE_INDEXDB "BrenUpgradeIndexdb.txz"
#define UPGRADE_HDPACK "BrenUpgradeBrenhdpackImg.txz"
#define UPGRADE_SAS_TOOL "sas_fw_upgrade_tool"
#define UPGRADE_CHECKSUM "checksum.bren"

int UPDTExecute(const char *szCommand);
int UpdaterUmount(const char *szMountPoint);
int RootPartitionMount(const char *szDevice);
// Removes every upgrade file of the target volume (g_szTargetVolume).
void OldUpgradeFilesRemove();
// Places the patch's release files (working directory) on the target
// volume; fExtract decompresses the root archive whatever the room.  0, or
// -1 with everything placed removed again.
int UpgradeFilesExtract(const PatchVersionInfo *pPatch, int fExtract);
