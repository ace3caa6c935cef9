// Small pieces that the HA library shares: resource locks that keep the
// processes of the system from running the same kind of HA operation at
// once, bounded formatting, the environment, host names and interface names.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Resource lock types; each has its lock file under "/tmp/ha/".
enum : int {
    HA_LOCK_SPACE = 0,
    HA_LOCK_HDINFOSET = 1,
    HA_LOCK_MDINFOSET = 2,
    HA_LOCK_IFINFOSET = 3,
    HA_LOCK_NODEINFOSET = 4,
    HA_LOCK_UPGRADE = 5,
    HA_LOCK_BRENLOG_SEND = 6,
    HA_LOCK_SPACE_CHECK_TASK = 7,
    HA_LOCK_LOAD_OVERVIEW = 8,
    HA_LOCK_LOAD_SPACE = 9,
    HA_LOCK_CRM_OPERATION = 10,
    HA_LOCK_DISK_INFO = 11,
    HA_LOCK_HB_OPERATION = 12,
    HA_LOCK_USER_ACTION_IMPACT_CONF = 13,
    HA_LOCK_HOTSPARE_CONF = 14,
    HA_LOCK_SWITCHOVER_CHECK = 15,
};

// Interface kinds; bond and ovs_bond are the bond kinds.
enum : int {
    HA_IF_ETH = 0,       // "eth...", "ntb_eth..."
    HA_IF_BOND = 1,      // "bond..."
    HA_IF_OVS_ETH = 2,   // "ovs_eth..."
    HA_IF_OVS_BOND = 3,  // "ovs_bond..."
    HA_IF_NONE = 4,
};

struct HAInterface {
    int kind;
    int index;
};

// Host name buffers.
constexpr size_t HA_HOSTNAME_MAX = 64;

// Takes the exclusive lock of `type` into *pHandle, trying retries + 1
// times one second apart (a negative count: until it is had).  0 held, -1 not.
int HAResourceLock(FILE **pHandle, int type, int retries);
// Releases and closes the handle.  0, or -1 when nothing is held.
int HAResourceUnlock(FILE **pHandle);
// The row of the lock table for type, or -1.
int HALockTypeIndex(int type);

// The length written, or -1 on error or when the text does not fit.
int HASnprintf(char *szBuf, size_t cbBuf, const char *szFormat, ...) __attribute__((format(printf, 3, 4)));
// The formatted text, cut at 4095 characters.
std::string HAStrFormat(const char *szFormat, ...) __attribute__((format(printf, 1, 2)));
// 0 found, 1 not set (value emptied), -1 error.
int HAGetEnv(const std::string &name, std::string &value);

// This machine's host name up to the first "." into a 64-byte buffer:
// 1 copied, 0 empty name, -1 with the last error set.
int HANetLnxGetHostname(char *szBuf);
// The host name this machine had before the pair renamed it: 1 copied,
// else the failure of HANetLnxGetHostname.
int HAGetOriginalHostname(char *szBuf);
// The same as a string, empty on failure.
std::string HAGetOriginalHostnameString();

// The kind of an interface name, by its prefix.
int HAGetInterfaceKind(const char *szName);
// Kind and index of an interface name: 0, or -1.
int HAParseInterface(const char *szName, HAInterface *pIf);
