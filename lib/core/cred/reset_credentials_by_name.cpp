#include <syslog.h>

#include "core/cred.h"
#include "cred/cred_internal.h"

bool ResetCredentialsByName(const char *szName, bool temporary) {
    if (!bren::cred::SetEffectiveCredentials(0, 0)) {
        BCRED_LOG("ERROR: You shall not pass by ResetCredentialsByName!");
        return false;
    }
    return SetCredentialsByName(szName, temporary);
}

bool ResetCredentialsByName(const std::string &name, bool temporary) {
    return ResetCredentialsByName(name.c_str(), temporary);
}
