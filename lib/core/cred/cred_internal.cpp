#include "cred/cred_internal.h"

#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace bren::cred {

bool SetEffectiveCredentials(uid_t uid, gid_t gid) {
    if (getegid() != gid && setresgid(static_cast<gid_t>(-1), gid, static_cast<gid_t>(-1)) != 0) return false;
    if (geteuid() != uid && setresuid(static_cast<uid_t>(-1), uid, static_cast<uid_t>(-1)) != 0) return false;
    return true;
}

bool IsEffectiveOnlySwitch(const struct stat &st) { return st.st_gid == 1; }

std::vector<char> LookupBuffer() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    try {
        return std::vector<char>(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        BCRED_LOG("ERROR: malloc(%ld) [%s]", size, ErrorText(ENOMEM).c_str());
        return {};
    }
}

std::string ErrorText(int err) {
    char buf[8192] = "";
    // The GNU strerror_r may return a static text instead of filling buf.
    const char *text = strerror_r(err, buf, sizeof(buf));
    try {
        return text ? text : buf;
    } catch (const std::bad_alloc &) {
        // A message without its error text beats an exception out of a
        // credential switch.
        return {};
    }
}

}  // namespace bren::cred
