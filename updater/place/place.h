// Placement of the new release on the target volume.
#pragma once

#include "analysis/analysis.h"

#define ROOT_MOUNT_POINT "/tmpRoot"

int UPDTExecute(const char *szCommand);
int UpdaterUmount(const char *szMountPoint);
int RootPartitionMount(const char *szDevice);
void OldUpgradeFilesRemove();
int UpgradeFilesExtract(const PatchVersionInfo *pPatch, int fExtract);
