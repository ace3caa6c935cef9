// Mounting the boot partitions under the system-wide boot semaphore.
//
// One System V semaphore (key 0x09335808, shared with the other programs of
// the system) gives one process at a time the boot partitions and the EFI
// system partition; while it is held, the kernel's install-flag count under
// /proc/sys/kernel is raised.  Every successful lock (0) is followed by
// exactly one unlock; a failed lock (-1) holds and mounts nothing.
#pragma once

#define BOOT_LOCK_MOUNT_POINT "/tmp/bootmnt"
#define BOOT_ESP_MOUNT_POINT "/boot/efi"
#define BOOT_INSTALL_FLAG_PATH "/proc/sys/kernel/bren_install_flag"

// 1 with the semaphore set's id in *pSemId (created with value 1 by the
// first caller); 0 for a NULL pointer or when it cannot be created or opened.
int BRENBootSemGet(int *pSemId);
// Takes the semaphore (blocking) and raises the install-flag count: 1 held,
// 0 not held.
int BRENBootWait();
// Lowers the count and releases the semaphore: 1, or 0 when the count was
// not lowered (the semaphore is released either way).
int BRENBootSignal();
// Releases the semaphore only: 1, or 0 on failure.
int BRENBootSemSignal();
// Mounts szDevice on szMountPoint as ext2, else vfat: 0 mounted, -1 not.
int BRENBootDevMount(const char *szDevice, const char *szMountPoint);
// op 1: lock and mount szDevice (NULL: "/dev/brenboot2") on "/tmp/bootmnt",
// 0 or -1; any other op: unmount and unlock, always 0.
int BRENBootDevLock(const char *szDevice, int op);

int BRENBootPartLock();
int BRENBootPartUnlock();
int BRENFactoryPartLock();
int BRENFactoryPartUnlock();
// The first boot partition on "/boot/efi": op 1 mount, 0 unmount.
int BRENBootESPLock(int fLock);
