#include <pwd.h>
#include <syslog.h>

#include "core/cred.h"
#include "cred/cred_internal.h"

using namespace bren::cred;

bool SetCredentialsByName(const char *szName, bool temporary) {
    std::vector<char> buf = LookupBuffer();
    if (buf.empty()) return false;
    struct passwd pwd;
    struct passwd *pw = nullptr;
    int rc = getpwnam_r(szName ? szName : "", &pwd, buf.data(), buf.size(), &pw);
    if (!pw) {
        BCRED_LOG("ERROR: getpwnam(%s) [%s]", szName ? szName : "(null)",
                  rc == 0 ? "Name not found" : ErrorText(rc).c_str());
        return false;
    }
    return SetCredentials(temporary, pw);
}

bool SetCredentialsByName(const std::string &name, bool temporary) {
    return SetCredentialsByName(name.c_str(), temporary);
}
