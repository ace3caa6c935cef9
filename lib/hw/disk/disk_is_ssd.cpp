#include <cstdio>

#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"

int BRENDiskIsSSD(const char *szPath) {
    if (!szPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szName[100];
    if (std::sscanf(szPath, "/dev/%99s", szName) != 1) {
        BLOG_ERR("Can't parse Node name from %s", szPath);
        return -1;
    }
    char szFile[128];
    std::snprintf(szFile, sizeof szFile, "/sys/block/%s/queue/rotational", szName);
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLOG_ERR("Can't open file %s", szFile);
        return -1;
    }
    char c = '0';
    if (std::fread(&c, 1, 1, fp.get()) != 1 && std::ferror(fp.get())) {
        BLOG_ERR("Can't read file %s", szFile);
        return -1;
    }
    return c == '0' ? 1 : 0;
}
