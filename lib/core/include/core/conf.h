// Platform configuration keys of /etc.defaults/breninfo.conf (the model's
// values) and /etc/breninfo.conf (the running system's).  Each predicate
// answers 1 or 0; most read their file once per process and keep the
// answer, so a change of the file is seen by the next process only.
#pragma once

inline constexpr const char kBrenInfoDefaults[] = "/etc.defaults/breninfo.conf";
inline constexpr const char kBrenInfoCurrent[] = "/etc/breninfo.conf";

// szKey of the defaults file is "yes" in any letter case (a value longer
// than four characters never is).  Not cached.
int BLIBCConfKeyIsYes(const char *szKey);

int BLIBCConfIsAliVks();          // ali_vks exactly "yes"
int BLIBCConfIsUsbStation();      // usbstation
int BLIBCConfSupportRaid();       // supportraid
int BLIBCConfSupportDualHead();   // /tmp/.dualhead, /tmp/.not.dualhead, then support_dual_head
int BLIBCConfSystemDRRunning();   // /tmp/.systemdr[.not].running, then runsystemdr (current)
int BLIBCSupportBlockM2Sata();    // blockm2sata
int BLIBCSupportRootOnIsolatedDisk();  // root_on_isolated_disk
int BLIBCSupportDiskCompatibility();   // support_disk_compatibility
int BLIBCSupportDiskStatusDebug();     // support_disk_status_debug
int BLIBCSupportMultipath();      // support_multipath
int BLIBCSupportNvme();           // supportnvme
int BLIBCSupportSas();            // supportsas
int BLIBCSupportBrenDriveAbility();  // support_brendrive_ability
int BLIBCSupportUart2();          // supportuart2 exactly "yes"
int BLIBCIsVirtualPlatform();     // brenbios is kvmx64, nextkvmx64 or kvmcloud

// Raw 8-bit serial line at 9600 baud, no parity, no flow control.  -1 for a
// negative descriptor, else 0 whatever the terminal calls gave.
int BLIBCSerialSetup(int fd);

// Prints the build banner (with the build date) that begins the usage text.
void BLIBCBuildDatePrint();
