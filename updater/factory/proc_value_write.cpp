#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/util.h"
#include "factory/factory.h"

int ProcValueWrite(const char *szPath, const char *szText) {
    if (!szPath || !szText) {
        BLOG_ERR("parameter error\n");
        return -1;
    }
    FILE *fp = std::fopen(szPath, "we");
    if (!fp) {
        BLOG_ERR("cannot open file\n");
        return -1;
    }
    const size_t len = std::strlen(szText);
    bool written = std::fwrite(szText, 1, len, fp) == len;
    // A kernel entry refuses a value at the write that the close flushes.
    if (!bren::FcloseChecked(fp)) written = false;
    if (!written) {
        BLOG_ERR("can't write content, %s %zu\n", szPath, len);
        return -1;
    }
    return 0;
}
