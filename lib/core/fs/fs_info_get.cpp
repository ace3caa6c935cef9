/*
 * Looks up type, state, space and inode figures for mounted file systems by their mount
 * directories. FSInfoGetAll opens the mount table and FsInfoGetAllFrom walks it, filling one
 * result slot per list entry; BRENFSInfoGet wraps this for a single path. A path is found only if
 * it equals a mount directory exactly. The returned records, and the array from the list calls,
 * belong to the caller.
 */
#include <mntent.h>
#include <sys/statfs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/fs.h"
#include "core/list.h"
#include "core/log.h"
#include "fs/fs_internal.h"

// Returns 1 with a record, 0 with a null one when the path is not found among the usable mounts,
// and -1 on failure.
int BRENFSInfoGet(const char *szPath, FS_INFO **ppFSInfo) {
    if (!szPath || !ppFSInfo) {
        BLOG_ERR("bad parameter");
        return -1;
    }
    *ppFSInfo = nullptr;
    SzList *pList = BLIBCSzListAlloc(1024);
    if (!pList) return -1;
    if (BLIBCSzListPush(&pList, szPath) < 0) {
        BLIBCSzListFree(pList);
        return -1;
    }
    FS_INFO **rgp = nullptr;
    const int count = FSInfoGetAll(pList, &rgp);
    BLIBCSzListFree(pList);
    if (!rgp) {
        BLOG_ERR("FSInfoGetAll(): rgpFSInfo is NULL");
        return count;
    }
    *ppFSInfo = rgp[0];
    // Only the pointer array is freed; the record in its one slot passes to the caller.
    std::free(rgp);
    return count;
}

namespace {

void FreeAll(FS_INFO **rgp, int n) {
    for (int i = 0; i < n; ++i) BRENFSInfoFree(rgp[i]);
    std::free(rgp);
}

// The slot of a path still without a record that equals dir, searching once
// round the list from the slot after *pCursor, so that paths given in mount
// table order are found at once.  -1 when none.
int FindOpenSlot(SzList *pList, FS_INFO **rgp, int n, const char *dir, int *pCursor) {
    // With n = 3 and the cursor at 1 the order is 2, 0, 1. The cursor's own slot comes last, so
    // one that was matched but left empty can still be found for a later entry.
    for (int k = 1; k <= n; ++k) {
        int i = (*pCursor + k) % n;
        if (rgp[i]) continue;
        const char *path = BLIBCSzListGet(pList, i);
        if (path && std::strcmp(path, dir) == 0) {
            *pCursor = i;
            return i;
        }
    }
    return -1;
}

// Only the start of the options is tested for "ro", so "rw,errors=remount-ro" counts as writable.
// "corrupt" anywhere makes the file system read-only.
bool ReadOnly(const char *opts) {
    return opts && (std::strncmp(opts, "ro", 2) == 0 || std::strstr(opts, "corrupt"));
}

}  // namespace

int FSInfoGetAll(SzList *pList, FS_INFO ***prgpFSInfo) {
    if (!pList || !prgpFSInfo) {
        BLOG_ERR("null input found in FSInfoGetAll()");
        return -1;
    }
    *prgpFSInfo = nullptr;
    FsMountTable table;
    if (!table) {
        BLOG_ERR("Failed to open /proc/mounts, errno=%m");
        return -1;
    }
    return FsInfoGetAllFrom(table.get(), pList, prgpFSInfo, statfs);
}

int FsInfoGetAllFrom(FILE *fpTable, SzList *pList, FS_INFO ***prgpFSInfo, FsStatfsFn fnStatfs) {
    const int n = pList->nItem;
    // Zeroed memory matters, as a null pointer marks an open slot. An empty list still gets an
    // array of one, so it yields a count of 0 and not a null result.
    auto **rgp = static_cast<FS_INFO **>(std::calloc(n > 0 ? n : 1, sizeof(FS_INFO *)));
    if (!rgp) {
        BLOG_ERR("Failed to calloc for FS_INFO pointer array");
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }

    int count = 0;
    // Starting at -1 makes the first search begin at slot 0.
    int cursor = -1;
    struct mntent ent;
    char line[kFsMountLineMax];
    while (n > 0 && getmntent_r(fpTable, &ent, line, sizeof line)) {
        if (FsEntrySkipped(ent)) continue;
        const int slot = FindOpenSlot(pList, rgp, n, ent.mnt_dir, &cursor);
        if (slot < 0) continue;

        auto *info = static_cast<FS_INFO *>(std::calloc(1, sizeof(FS_INFO)));
        if (!info) {
            BLOG_ERR("Failed to calloc for %s", ent.mnt_dir);
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            FreeAll(rgp, n);
            return -1;
        }
        std::snprintf(info->szPath, sizeof info->szPath, "%s", BLIBCSzListGet(pList, slot));
        std::snprintf(info->szDevice, sizeof info->szDevice, "%s", ent.mnt_fsname);
        info->status = ReadOnly(ent.mnt_opts) ? FS_STATUS_RO : FS_STATUS_RW;
        info->type = FsTypeByName(ent.mnt_type);

        struct statfs st;
        if (fnStatfs(info->szPath, &st) != 0) {
            // A later entry for the same directory may still fill the slot.
            BLOG_ERR("Failed to statfs %s", info->szPath);
            BRENFSInfoFree(info);
            continue;
        }
        const uint64_t bsize = static_cast<uint64_t>(st.f_bsize);
        info->cbAvail = bsize * static_cast<uint64_t>(st.f_bavail);
        info->cbTotal = bsize * static_cast<uint64_t>(st.f_blocks);
        info->nFreeInodes = static_cast<uint64_t>(st.f_ffree);
        info->nTotalInodes = static_cast<uint64_t>(st.f_files);
        // The name decides first and the magic number is the fallback: "ext3" is not in the name
        // table, but its magic 0xEF53 gives FS_TYPE_EXT3. If neither is known, the slot stays
        // open.
        if (info->type < 0) info->type = FsTypeByMagic(st.f_type);
        if (info->type < 0) {
            BRENFSInfoFree(info);
            continue;
        }
        rgp[slot] = info;
        ++count;
    }
    *prgpFSInfo = rgp;
    // The count can be lower than n, and the filled slots need not be the first ones: callers must
    // test each pointer for null.
    return count;
}
