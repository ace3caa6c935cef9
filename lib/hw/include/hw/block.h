// Block devices: short names and partition numbers, device-mapper devices and
// the physical disks behind them, and the block information the kernel
// publishes for each physical disk (with its snapshot and removal ticket).
#pragma once

#include "core/list.h"

#define BREN_BLOCK_INFO_SYSFS "/sys/block/%s/device/bren_block_info"
#define BREN_BLOCK_INFO_SNAPSHOT "/tmp/block/%s"
#define BREN_BLOCK_INFO_REMOVE "/tmp/block/%s.remove"

// The value of szKey in the block information of szDevice's physical disk:
// the sysfs file, else (only when it cannot be read) the snapshot, else the
// removal ticket.  0 with the value, or -1.
int BRENBlockInfoGet(const char *szKey, char *szValue, int cbValue, const char *szDevice);

// The short name of szPath: without "/dev/" and without a "p<number>"
// partition suffix.  0 or -1.
int BRENDevNameGet(const char *szPath, char *szDevName, int cbDevName);

// Splits "<name>p<number>" into name and number; a name without "p" is kept
// whole with partition 0.  0 or -1.
int BRENDevPartition(const char *szPath, char *szDevName, int cbDevName, int *pPart);

// 1 when szDevice is a device-mapper device, else 0.
int BRENDiskIsDM(const char *szDevice);

// Pushes the physical disks behind a device-mapper device (resolving stacked
// device-mapper slaves) onto *ppList, allocated when NULL; a plain device
// gives its own short name.  0 or -1.
int BRENDiskDMSlavesGet(const char *szDevice, SzList **ppList);

// The first physical disk behind szDevice when multipath is supported and it
// is a device-mapper device, else its own short name.  0 or -1.
int BRENDiskPhysicalNameGet(const char *szDevice, char *szName, int cbName);

// The same as a list (one entry for a plain disk); *ppList allocated when
// NULL.  0 or -1.
int BRENDiskPhysicalListGet(const char *szDevice, SzList **ppList);
