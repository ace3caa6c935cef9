#include <syslog.h>

#include "core/cred.h"
#include "cred/cred_internal.h"

bool ResetCredentials(bool temporary, const struct passwd *pw) {
    if (!bren::cred::SetEffectiveCredentials(0, 0)) {
        BCRED_LOG("ERROR: You shall not pass by ResetCredentials!");
        return false;
    }
    return SetCredentials(temporary, pw);
}
