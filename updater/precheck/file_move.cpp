#include "core/log.h"
#include "core/proc.h"
#include "precheck/precheck.h"

int FileMove(const char *szSource, const char *szTarget) {
    if (BLIBCExecl("/bin/mv", PROC_FORK_DEFAULT, "-f", szSource, szTarget, static_cast<char *>(nullptr)) != 0) {
        BLOG_ERR("mv %s %s failed\n", szSource, szTarget);
        return -1;
    }
    return 0;
}
