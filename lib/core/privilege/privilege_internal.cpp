#include "privilege/privilege_internal.h"

#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bren::privilege {

bool SetEffective(Id which, unsigned id, const char *szFile, int line, const char *szSection) {
    const char *szName = which == Id::Group ? "resgid" : "resuid";
    const int rc = which == Id::Group
                       ? setresgid(static_cast<gid_t>(-1), static_cast<gid_t>(id), static_cast<gid_t>(-1))
                       : setresuid(static_cast<uid_t>(-1), static_cast<uid_t>(id), static_cast<uid_t>(-1));
    if (rc == 0) {
        syslog(LOG_AUTH | LOG_INFO, "%s:%d WARNING: set%s(%d, %d, %d)", szFile, line, szName, -1,
               static_cast<int>(id), -1);
        return true;
    }
    char szErr[1024] = "";
    // The GNU strerror_r may answer with a static text instead of filling szErr.
    const char *szText = strerror_r(errno, szErr, sizeof szErr);
    syslog(LOG_AUTH | LOG_ERR, "%s:%d ERROR: set%s(%d, %d, %d) [%s]", szFile, line, szName, -1,
           static_cast<int>(id), -1, szText ? szText : szErr);
    syslog(LOG_AUTH | LOG_ERR, "%s:%d ERROR: %s", szFile, line, szSection);
    errno = EPERM;
    return false;
}

}  // namespace bren::privilege
