#include <cerrno>
#include <cstdio>

#include "core/error.h"
#include "core/proc.h"

char *BLIBCProcFgets(char *szBuf, int cbBuf, FILE *fp) {
    if (cbBuf <= 0 || !fp || !szBuf) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    int savedErrno = errno;
    char *line = nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
        errno = 0;
        line = fgets(szBuf, cbBuf, fp);
        if (line || errno != EINTR) break;
    }
    errno = savedErrno;
    return line;
}
