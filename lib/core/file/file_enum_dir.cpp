#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/file.h"
#include "core/util.h"

int BLIBCFileEnumDir(const char *szDir, const char *szPattern, SzList **ppList, int flags) {
    if (!ppList || !*ppList || flags < 0 || !szDir) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueDir dir(::opendir(szDir));
    if (!dir) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    const bool any = !(flags & (BLIBC_FILE_ENUM_DIR | BLIBC_FILE_ENUM_REG));
    const bool wantDir = any || (flags & BLIBC_FILE_ENUM_DIR);
    const bool wantReg = any || (flags & BLIBC_FILE_ENUM_REG);
    while (const struct dirent *ent = ::readdir(dir.get())) {
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
        char szPath[4096];
        const int n = std::snprintf(szPath, sizeof szPath, "%s/%s", szDir, ent->d_name);
        if (n < 0 || static_cast<size_t>(n) >= sizeof szPath) continue;
        // Symbolic links are judged by their targets; dangling ones drop out.
        struct stat st;
        if (::stat(szPath, &st) != 0) continue;
        const bool take = (S_ISDIR(st.st_mode) && wantDir) || (S_ISREG(st.st_mode) && wantReg);
        if (!take) continue;
        if (szPattern && !BLIBCFileLineMatch(ent->d_name, szPattern, flags)) continue;
        (void)BLIBCSzListPush(ppList, ent->d_name);
    }
    return (*ppList)->nItem;
}
