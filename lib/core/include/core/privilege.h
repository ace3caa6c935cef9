// Privileged section: a few reads or a tool start that need root's rights
// inside a process that may be running with lowered effective ids.  Enter
// takes root as effective group, then as effective user; leave gives the
// caller's ids back.  Every change and every failure goes to the
// authorization log under the caller's file and line.  The switch affects
// the whole process: single-threaded use only.
#pragma once

#include <sys/types.h>

// The caller's effective ids, remembered by the enter.
struct BLIBCPrivilegeState {
    uid_t euid;
    gid_t egid;
};

// errno is 0 afterwards when every change worked, EPERM when one failed (the
// changes after it are not tried).  The caller's work runs either way.
void BLIBCCriticalSectionEnter(BLIBCPrivilegeState *pState, const char *szFile, int line);
// Restores the ids of pState: root as effective user first when the user
// differs (a lowered user could not change the group), then the group, then
// the user.  errno as for the enter.
void BLIBCCriticalSectionLeave(const BLIBCPrivilegeState *pState, const char *szFile, int line);

#define ENTERCriticalSection(pState) BLIBCCriticalSectionEnter((pState), __FILE__, __LINE__)
#define LEAVECriticalSection(pState) BLIBCCriticalSectionLeave((pState), __FILE__, __LINE__)
