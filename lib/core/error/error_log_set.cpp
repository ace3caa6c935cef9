#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/util.h"

int BLIBCErrorLogSet(const char *szPath, const char *szText) {
    if (!szPath || !szText) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    FILE *fp = std::fopen(szPath, "a+");
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    if (std::fprintf(fp, "%s", szText) < 0 || std::fputs("\n", fp) == EOF) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        std::fclose(fp);
        return -1;
    }
    // A line that cannot be flushed (a full disk) is lost: report it.
    if (std::fflush(fp) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        std::fclose(fp);
        return -1;
    }
    (void)::fsync(fileno(fp));
    if (std::fclose(fp) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        return -1;
    }
    return 0;
}
