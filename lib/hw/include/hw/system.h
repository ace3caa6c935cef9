// The system device, the model's hardware version, one partition of a disk
// and the system's dump tool.
#pragma once

#include <cstdint>

#define BREN_SYS_DEVICE_RAID "/dev/md0"
#define BREN_HW_VERSION_ENTRY "/proc/sys/kernel/bren_hw_version"
#define BREN_SFDISK "/sbin/sfdisk"
#define BREN_SYSTEM_DUMP "/usr/bren/sbin/bren_system_dump"

// "/dev/md0" on a RAID platform, else "/dev/sata1p1", cut to cbBuf.  0, or
// -1 for a NULL buffer or a size below 1.
int BRENDiskSysDevicePathGet(char *szBuf, int32_t cbBuf);
// The first line of the hardware-version entry, ending where a "-j" begins
// (a line without one keeps its line feed).  0 or -1.
int BRENHwVersionGet(char *szBuf, int32_t cbBuf);

// Size in 512-byte sectors of partition `partition` (1 or more) of szDisk
// ("sata1" or "/dev/sata1"), with its start sector and type id; -1 when the
// partition table has no such partition or its line cannot be read (the
// outputs are then left alone).
int64_t BRENDiskPartitionInfoGet(int partition, const char *szDisk, uint64_t *pStart, uint64_t *pType);
// Asks the dump tool to record the processes blocked in the kernel: 0, or
// the negative result when the tool could not be run.
int BRENSysStatusDump();
