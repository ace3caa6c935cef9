#include <syslog.h>

#include "core/cred.h"
#include "cred/cred_internal.h"

bool ResetCredentialsByExecutable(const char *szPath, bool followLinks) {
    if (!bren::cred::SetEffectiveCredentials(0, 0)) {
        BCRED_LOG("ERROR: You shall not pass by ResetCredentialsByExecutable!");
        return false;
    }
    return SetCredentialsByExecutable(szPath, followLinks);
}

bool ResetCredentialsByExecutable(const std::string &path, bool followLinks) {
    return ResetCredentialsByExecutable(path.c_str(), followLinks);
}
