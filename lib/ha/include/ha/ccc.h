// Checks and preparation of a virtual-machine cluster around an upgrade.
// The virtualization package keeps the cluster's state in the files below
// and answers through its tools' exit codes; these functions only read the
// one and start the other.
#pragma once

#define CCC_INFO_CONF "/usr/bren/etc/ccc/cccinfo.conf"
#define CCC_INCOMPATIBLE_UPGRADING "/usr/bren/etc/ccc/incompatible.upgrading"
#define CCC_SYS_VERSION "/etc.defaults/VERSION"
#define CCC_RECORD_OVERRIDE "/tmp/ccc.compatibility.record.overwrite.qc"
#define CCC_FORCE_INCOMPATIBLE "/tmp/.ccc.force.incompatible.upgrade"
#define CCC_PKG_BIN "/var/packages/Virtualization/target/bin/"
#define CCC_TOOL CCC_PKG_BIN "brenccctool"
#define CCC_GUEST_TOOL CCC_PKG_BIN "brencccguest"
#define CCC_PREPARER_SYSTEM "/usr/bren/bin/brencccupgradeprepare"
#define CCC_PREPARER_PKG CCC_PKG_BIN "brencccupgradeprepare"

// Built-in compatibility record: an installed system below this build, or
// at it with a lower small-fix number, is incompatible with the cluster.
#define CCC_VERNUM_COMPATIBLE 23527
#define CCC_CRITNUM_COMPATIBLE 0

// 1 while the cluster runs on this host, else 0.
int CCCIsRunning();
// 1 while the cluster is under an incompatible upgrade, else 0.
int CCCIsIncompatibleUpgrading();
// The installed build and small-fix numbers: 0, or -1 for a missing output
// or an unreadable build number.
int CCCGetVersionNumber(int *pBuild, int *pSmallFix);
// The override file's record when it holds both keys, else the built-in
// one: 0, or -1 for a missing output.
int CCCGetCompatibilityRecord(int *pVernum, int *pCritnum);
// 0 compatible, 2 incompatible, 1 when version or record cannot be read.
int CCCCheckCompatibleVersion();

// 0 pass, 1 the cluster needs care, -1 failure.
int CCCUpgradePreSoftCheck();
// 0 pass, 1 cluster not healthy, 2 guests still running, -1 failure.
int CCCUpgradePreHardCheck();
// 0 ready, 1 already under incompatible upgrade, 4 preparation failed to
// run, -1 check failed, else the preparer's positive exit status.
int CCCUpgradePrepare();
// 0, or -1 when the tool is missing or does not start.
int CCCUpgradePrepareRollback();
// Asks the package to shut the guests down; its outcome changes nothing.
void CCCShutdownGuests();
