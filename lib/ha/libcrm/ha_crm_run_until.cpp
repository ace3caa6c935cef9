#include <unistd.h>

#include "core/proc.h"
#include "ha/ha.h"
#include "ha/libcrm.h"

int HACrmRunUntil(const char *szName, HACrmCheck check, int expected, char *const argv[]) {
    if (!szName || !check || !argv || !argv[0]) return 0;
    constexpr int kTries = 5;
    for (int i = 0; i < kTries; ++i) {
        // The command's own status says little; the cluster's state decides.
        (void)BLIBCExecv(argv[0], argv, 1);
        if (check(szName) == expected) return 1;
        if (i + 1 < kTries) ::sleep(3);
    }
    HA_LOG(ERROR, "libcrm", "check %s timeout", szName);
    return 0;
}
