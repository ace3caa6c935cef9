#include <grp.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>

#include "core/cred.h"
#include "cred/cred_internal.h"

using namespace bren::cred;

bool SetCredentials(bool temporary, const struct passwd *pw) {
    if (!pw || !pw->pw_name) return false;
    if (initgroups(pw->pw_name, pw->pw_gid) != 0) {
        BCRED_LOG("ERROR: initgroups(%s, %d) [%s]", pw->pw_name, static_cast<int>(pw->pw_gid),
                  ErrorText(errno).c_str());
        return false;
    }
    if (temporary) return SetEffectiveCredentials(pw->pw_uid, pw->pw_gid);
    if (setresgid(pw->pw_gid, pw->pw_gid, pw->pw_gid) != 0) return false;
    return setresuid(pw->pw_uid, pw->pw_uid, pw->pw_uid) == 0;
}
