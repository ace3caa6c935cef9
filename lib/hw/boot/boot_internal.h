// Shared pieces of the boot-partition lock.
#pragma once

#include <sys/types.h>

namespace bren::boot {

// Other programs of the system open the same set: key and permissions are
// fixed.
inline constexpr key_t kSemKey = 0x09335808;
inline constexpr int kSemPerms = 0666;

// The kernel keeps a count of boot-partition users on this platform.
inline constexpr bool BRENBootInstallFlagEnabled = true;

// The first (factory, EFI system) and second boot partitions' devices.
const char *FirstBootDevice();
const char *SecondBootDevice();

// Locks and mounts szDevice on szMountPoint (op 1), or unmounts and
// unlocks (any other op).
int DevLockAt(const char *szDevice, const char *szMountPoint, int op);

}  // namespace bren::boot
