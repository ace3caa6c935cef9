#include <unistd.h>

#include <cerrno>

#include "core/privilege.h"
#include "privilege/privilege_internal.h"

using bren::privilege::Id;
using bren::privilege::SetEffective;

void BLIBCCriticalSectionEnter(BLIBCPrivilegeState *pState, const char *szFile, int line) {
    if (!pState) {
        errno = EINVAL;
        return;
    }
    if (!szFile) szFile = "";
    pState->euid = geteuid();
    pState->egid = getegid();
    // The group first: once the user is root any group may be taken, and a
    // failed group change leaves the user as it was.
    if (pState->egid != 0 && !SetEffective(Id::Group, 0, szFile, line, "ENTERCriticalSection")) return;
    if (pState->euid != 0 && !SetEffective(Id::User, 0, szFile, line, "ENTERCriticalSection")) return;
    errno = 0;
}
