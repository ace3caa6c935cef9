#pragma once

#include <mntent.h>
#include <sys/statfs.h>

#include <cstdio>

#include "core/fs.h"
#include "core/list.h"

// The kernel's mount table, as every reader here sees it.
inline constexpr const char kFsMountTable[] = "/proc/mounts";
// getmntent_r's line buffer.
inline constexpr int kFsMountLineMax = 4096;

// The type code that a mount table type name gives, or -1.
int FsTypeByName(const char *szType);
// The type code that a statfs magic number gives, or -1.
int FsTypeByMagic(long magic);
// True for entries that no reader here reports: a union mount hides the
// file systems below it, which are listed themselves.
bool FsEntrySkipped(const struct mntent &ent);

// The bodies of FSInfoGetAll and BRENFSPathEnum over a mount table that is
// already open (arguments checked, *prgpFSInfo already NULL); the file
// systems' figures come from fnStatfs.
using FsStatfsFn = int (*)(const char *szPath, struct statfs *pStat);
int FsInfoGetAllFrom(FILE *fpTable, SzList *pList, FS_INFO ***prgpFSInfo, FsStatfsFn fnStatfs);
int FsPathEnumFrom(FILE *fpTable, const FS_PATH_FILTER *pFilter, SzList **ppList);

// The mount table open for reading, closed with the scope.
class FsMountTable {
public:
    FsMountTable() : fp_(setmntent(kFsMountTable, "r")) {}
    FsMountTable(const FsMountTable &) = delete;
    FsMountTable &operator=(const FsMountTable &) = delete;
    ~FsMountTable() {
        if (fp_) endmntent(fp_);
    }
    explicit operator bool() const { return fp_ != nullptr; }
    FILE *get() const { return fp_; }

private:
    FILE *fp_;
};
