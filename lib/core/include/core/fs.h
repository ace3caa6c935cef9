// File-system information from the kernel's mount table and statfs, and
// creation of directory paths.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "core/list.h"

// File-system type codes.  Codes 4, 15 to 17, 19 and 21 are not produced.
enum {
    FS_TYPE_MSDOS = 0,
    FS_TYPE_EXT3 = 1,
    FS_TYPE_EXT4 = 2,
    FS_TYPE_BTRFS = 3,
    FS_TYPE_NTFS = 5,
    FS_TYPE_CIFS = 6,
    FS_TYPE_HFSPLUS = 7,
    FS_TYPE_ISO9660 = 8,
    FS_TYPE_UDF = 9,
    FS_TYPE_GLUSTERFS = 10,
    FS_TYPE_UBIFS = 11,
    FS_TYPE_GVFS = 12,
    FS_TYPE_AUFS = 13,
    FS_TYPE_NFS = 14,
    FS_TYPE_EXFAT = 18,
    FS_TYPE_VFAT = 20,
    FS_TYPE_DEDUP = 22,
};

// Mount status of FS_INFO.status.
enum {
    FS_STATUS_RW = 1,
    FS_STATUS_RO = 2,  // read-only, or mounted with "corrupt" among its options
};

// One mount point.  Both strings are cut to 255 characters.
struct FS_INFO {
    char szPath[256];
    char szDevice[256];
    uint64_t cbAvail;
    uint64_t cbTotal;
    int status;
    int type;
    uint64_t nFreeInodes;
    uint64_t nTotalInodes;
};

// Filter of BRENFSPathEnum.
enum {
    FS_PATH_ENUM_RW = 0x1,
    FS_PATH_ENUM_RO = 0x2,
};
struct FS_PATH_FILTER {
    const char *szPrefix;  // nullptr: any mount directory
    int flags;             // FS_PATH_ENUM_*; 0 takes every mount
};

// One record per path of pList that is itself a mount point with a known
// type.  *prgpFSInfo gets an array of pList's size (NULL slots for paths
// without a record); the caller frees each record (BRENFSInfoFree) and the
// array (free).  The number of records, or -1 with *prgpFSInfo NULL.
int FSInfoGetAll(SzList *pList, FS_INFO ***prgpFSInfo);

// 1 and the record when szPath is a mount point with a known type; 0 and
// NULL when not; -1 on failure.  The caller frees the record.
int BRENFSInfoGet(const char *szPath, FS_INFO **ppFSInfo);

void BRENFSInfoFree(FS_INFO *pFSInfo);

// Bytes available to unprivileged users on the file system holding szPath;
// 0 for a NULL path or a failed statfs.
uint64_t BRENFSGetFsAvailSize(const char *szPath);

// Pushes the matching mount directories onto *ppList.  0 or -1.
int BRENFSPathEnum(const FS_PATH_FILTER *pFilter, SzList **ppList);

// Creates szPath and its missing parents.  mode -1 is 0777 under the umask,
// any other mode is applied exactly; uid and gid both (uid_t)-1 / (gid_t)-1
// leave the owner alone, otherwise the created directories get that owner
// (a -1 among them is the effective id).  With bReplace a non-directory in
// the way is removed.  *pszEnd (when given) points into szPath where the walk
// ended.  0, or -1 with errno and the last-error record.
int BRENFSMkdirP(const char *szPath, const char **pszEnd, int bReplace, uid_t uid, gid_t gid,
                 int mode);
