#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/file.h"

int BLIBCFileCheckDir(const char *szPath) {
    if (!szPath || std::strlen(szPath) <= 1 || szPath[0] != '/') {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    struct stat st;
    if (::stat(szPath, &st) != 0) {
        if (errno != ENOENT) BLIBC_SET_ERR(BLIBC_ERR_STAT);
        return 0;
    }
    return S_ISDIR(st.st_mode) ? 1 : 0;
}
