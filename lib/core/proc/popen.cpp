#include <cstdarg>
#include <vector>

#include "core/error.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

FILE *BLIBCPopen(const char *szPath, const char *szMode, ...) {
    va_list ap;
    va_start(ap, szMode);
    std::vector<char *> argv = bren::proc::BuildArgv(szPath, ap);
    va_end(ap);
    if (argv.empty()) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return nullptr;
    }
    return BLIBCProcPopenEx(szPath, szMode, argv.data());
}
