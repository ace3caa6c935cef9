#include <pwd.h>
#include <sys/stat.h>
#include <syslog.h>

#include <cerrno>

#include "core/cred.h"
#include "cred/cred_internal.h"

using namespace bren::cred;

bool SetCredentialsByExecutable(const char *szPath, bool followLinks) {
    if (!szPath) {
        BCRED_LOG("ERROR: path shall NOT be NULL");
        return false;
    }
    struct stat st;
    if ((followLinks ? stat(szPath, &st) : lstat(szPath, &st)) != 0) {
        BCRED_LOG("ERROR: stat(%s) [%s]", szPath, ErrorText(errno).c_str());
        return false;
    }
    std::vector<char> buf = LookupBuffer();
    if (buf.empty()) return false;
    struct passwd pwd;
    struct passwd *pw = nullptr;
    int rc = getpwuid_r(st.st_uid, &pwd, buf.data(), buf.size(), &pw);
    if (!pw) {
        BCRED_LOG("ERROR: getpwuid(%d) [%s]", static_cast<int>(st.st_uid),
                  rc == 0 ? "UID not found" : ErrorText(rc).c_str());
        return false;
    }
    // The owner's login group and supplementary groups, not the file's group.
    return SetCredentials(IsEffectiveOnlySwitch(st), pw);
}

bool SetCredentialsByExecutable(const std::string &path, bool followLinks) {
    return SetCredentialsByExecutable(path.c_str(), followLinks);
}
