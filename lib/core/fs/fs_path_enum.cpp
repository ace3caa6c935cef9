#include <mntent.h>

#include <cstring>

#include "core/fs.h"
#include "core/list.h"
#include "core/log.h"
#include "fs/fs_internal.h"

namespace {

bool Wanted(const FS_PATH_FILTER *pFilter, const struct mntent &ent) {
    if (!pFilter) return true;
    if (pFilter->szPrefix &&
        std::strncmp(ent.mnt_dir, pFilter->szPrefix, std::strlen(pFilter->szPrefix)) != 0) {
        return false;
    }
    if (pFilter->flags == 0) return true;
    const char *opts = ent.mnt_opts ? ent.mnt_opts : "";
    return (std::strncmp(opts, "ro", 2) == 0 && (pFilter->flags & FS_PATH_ENUM_RO)) ||
           (std::strncmp(opts, "rw", 2) == 0 && (pFilter->flags & FS_PATH_ENUM_RW));
}

}  // namespace

int BRENFSPathEnum(const FS_PATH_FILTER *pFilter, SzList **ppList) {
    if (!ppList || !*ppList) {
        BLOG(LOG_DEBUG, "bad parameter");
        return -1;
    }
    FsMountTable table;
    if (!table) {
        BLOG(LOG_DEBUG, "Failed to open /proc/mounts, errno=%m");
        return -1;
    }
    return FsPathEnumFrom(table.get(), pFilter, ppList);
}

int FsPathEnumFrom(FILE *fpTable, const FS_PATH_FILTER *pFilter, SzList **ppList) {
    struct mntent ent;
    char line[kFsMountLineMax];
    while (getmntent_r(fpTable, &ent, line, sizeof line)) {
        if (FsEntrySkipped(ent) || !Wanted(pFilter, ent)) continue;
        // A list that silently lacks a mount would hide a writable volume.
        if (BLIBCSzListPush(ppList, ent.mnt_dir) < 0) return -1;
    }
    return 0;
}
