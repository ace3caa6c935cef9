#include <unistd.h>

#include <cerrno>

#include "core/privilege.h"
#include "privilege/privilege_internal.h"

using bren::privilege::Id;
using bren::privilege::SetEffective;

void BLIBCCriticalSectionLeave(const BLIBCPrivilegeState *pState, const char *szFile, int line) {
    if (!pState) {
        errno = EINVAL;
        return;
    }
    if (!szFile) szFile = "";
    constexpr const char *kSection = "LEAVECriticalSection";
    if (geteuid() == pState->euid && getegid() == pState->egid) {
        errno = 0;
        return;
    }
    // The group can only be given back while the user is root, and the user
    // can only be lowered last: after that nothing could be restored.
    if (geteuid() != pState->euid && geteuid() != 0 && !SetEffective(Id::User, 0, szFile, line, kSection)) return;
    if (getegid() != pState->egid && !SetEffective(Id::Group, pState->egid, szFile, line, kSection)) return;
    if (geteuid() != pState->euid && !SetEffective(Id::User, pState->euid, szFile, line, kSection)) return;
    errno = 0;
}
