// The PKI vault on the boot partition: one secret record of the PKI library,
// sealed (XSalsa20-Poly1305, the tag first) under a key and a nonce that are
// never stored.  Both are derived at run time from the machine's identity:
// its serial number, its internal MAC addresses and its processor.  A vault
// sealed with the legacy key (processor part from the text of /proc/cpuinfo)
// is moved to the current key (processor part from the CPU's
// identification) before an upgrade.
//
// Results are 1 for success and 0 for failure unless stated.  Nothing here
// logs a key, a nonce, a serial number or the record.
#pragma once

#include <cstddef>

#include "hw/boot_lock.h"

#define VAULT_PATH BOOT_LOCK_MOUNT_POINT "/Sone.9"
#define VAULT_FILE_SIZE 512    // the tag and the sealed record
#define VAULT_RECORD_SIZE 496  // the record the PKI library owns
#define VAULT_KEY_SIZE 32
#define VAULT_NONCE_SIZE 24

// Identity sources.
#define VAULT_NETIF_NUM_PATH "/proc/sys/kernel/bren_internal_netif_num"
#define VAULT_MAC_ADDRESSES_PATH "/proc/sys/kernel/bren_mac_addresses"
#define VAULT_CPUINFO_PATH "/proc/cpuinfo"

// Packages that carry their own copy of the PKI library built for the
// legacy key; the copies go once the vault is re-keyed, so that the
// packages load the system's library.
#define VAULT_PKG_ROOT "/var/packages/"
#define VAULT_PKI_LIB "libbrenpki.so"
#define VAULT_PKI_LIB_SONAME "libbrenpki.so.6"
inline constexpr const char *kVaultPkiPackages[] = {"Tabulon", "SyncBay", "ReelHall", "Virtualization"};

// Unkeyed BLAKE2b of one identity source, cbOut 16 to 64 bytes.
int BRENVaultSerialHash(unsigned char *pOut, size_t cbOut);
int BRENVaultMacHash(unsigned char *pOut, size_t cbOut);
int BRENVaultCpuHash(unsigned char *pOut, size_t cbOut);
// The current key, VAULT_KEY_SIZE bytes.
int BRENVaultKeyGet(unsigned char *pKey);

// Opens the vault into pBuf (cbBuf must be VAULT_RECORD_SIZE) with the
// current or the legacy key.
int BRENVaultLoad(unsigned char *pBuf, size_t cbBuf);
int BRENVaultLoadLegacy(unsigned char *pBuf, size_t cbBuf);
// Seals the record with the current key and replaces the vault file.
int BRENVaultFlush(const unsigned char *pBuf, size_t cbBuf);
// 1 when the vault exists, is sound and opens with the current key.
int BRENVaultIsCurrent();
int BRENVaultExists();

// The boot partition on BOOT_LOCK_MOUNT_POINT, under the boot lock.
int BRENVaultMount();
int BRENVaultUnmount();

// Pre-hook: moves a legacy vault to the current key.  0 or -1.
int UpdateBrenPKIVaultKey();
