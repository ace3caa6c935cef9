/*
 * Tells whether a path leads, through symlinks too, to a regular file.
 */
#include <sys/stat.h>

#include "core/file.h"

int BLIBCFileIsRegular(const char *szPath) {
    if (!szPath) return 0;
    struct stat st;
    return ::stat(szPath, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}
