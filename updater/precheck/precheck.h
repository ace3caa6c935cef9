// The pre-upgrade compatibility check (-p) and its soft check.
#pragma once

// 0 when nothing needs showing, 62 when a reason was written to
// "/tmp/customized_reason" or the check itself failed.
int UpgradePreCheck();

// Notes the user should read before an upgrade that may go ahead, written
// with can_continue=yes.  szReason holds 8192 bytes.  The length of the
// notes (0: nothing to show), or -1 before anything was written.
int UpgradeSoftCheck(const char *szStrings, char *szReason);

// "/bin/mv -f source target": 0, or -1.
int FileMove(const char *szSource, const char *szTarget);
