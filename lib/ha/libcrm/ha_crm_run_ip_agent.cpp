#include <cstdlib>
#include <string>

#include "core/proc.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"

namespace {

// What the agent finds is the package's own tree; the caller's OCF_ROOT
// comes back afterwards.
void RestoreOcfRoot(bool wasSet, const std::string &old) {
    if (!wasSet) {
        if (::unsetenv("OCF_ROOT") != 0) HA_LOG(WARN, "libcrm", "Failed to unsetenv %s", "OCF_ROOT");
    } else if (::setenv("OCF_ROOT", old.c_str(), 1) != 0) {
        HA_LOG(WARN, "libcrm", "Failed to setenv %s", "OCF_ROOT");
    }
}

}  // namespace

bool HACrmRunIPAgent(int stop) {
    std::string old;
    const int got = HAGetEnv("OCF_ROOT", old);
    if (got < 0) HA_LOG(WARN, "libcrm", "Failed to get env of key [%s]", "OCF_ROOT");
    const bool wasSet = got == 0;
    if (::setenv("OCF_ROOT", HA_PKG_TARGET "/lib/ocf", 1) != 0) {
        HA_LOG(ERROR, "libcrm", "Failed to setenv [%s]", "OCF_ROOT");
        return false;
    }
    const char *action = stop ? "stop" : "start";
    const int r = BLIBCExecl(HA_PKG_IPADDR2, 0xB3, action, static_cast<const char *>(nullptr));
    if (r != 0) HA_LOG(ERROR, "libcrm", "Failed to %s IP, funcRet = %d", action, r);
    RestoreOcfRoot(wasSet, old);
    return r == 0;
}
