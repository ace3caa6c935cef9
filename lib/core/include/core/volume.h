// The storage service's volume table (/run/brenstorage/volumetab) and the
// volumes it names: rows, volume records with file-system figures, the kind
// of a volume from its path, its attribute word and its GlusterFS use.
#pragma once

#include <cstdint>

// Status column.
enum {
    VOLTAB_STATUS_NORMAL = 1,
    VOLTAB_STATUS_CRASHED = 2,
    VOLTAB_STATUS_NOT_SUPPORT = 3,
};
// Task column.
enum {
    VOLTAB_TASK_NONE = 1,
    VOLTAB_TASK_BUILDING = 2,
};
// Location column: bits, so that one mask names several locations.
enum {
    VOLTAB_LOC_INTERNAL = 0x1,
    VOLTAB_LOC_EUNIT = 0x2,
    VOLTAB_LOC_USB = 0x4,
    VOLTAB_LOC_ESATA = 0x8,
};
// Container column.
enum {
    VOLTAB_CNR_CROSS = 1,
    VOLTAB_CNR_INTERNAL = 2,
    VOLTAB_CNR_EUNIT = 4,
    VOLTAB_CNR_OTHER = 8,
};
// Path kinds.
enum {
    VOL_KIND_INTERNAL = 0x1,
    VOL_KIND_EUNIT = 0x2,
    VOL_KIND_USB = 0x4,
    VOL_KIND_SATA = 0x8,
    VOL_KIND_GLUSTER = 0x40,
};
// Options of the volume list builders.
enum {
    VOL_OPT_KEEP_GLUSTER = 0x1,      // keep volumes that GlusterFS uses
    VOL_OPT_KEEP_ATTR_HIDDEN = 0x2,  // keep volumes whose attribute has bit 0x2
};
// Filter answers.
enum {
    VOLTAB_FILTER_SKIP = 1,
    VOLTAB_FILTER_STOP = 2,
    VOLTAB_FILTER_ABORT = 3,
};

struct VOLTAB_ROW {
    char szDevPath[128];
    char szMountPoint[128];
    int status;
    int task;
    int container;
    int location;
    VOLTAB_ROW *next;
};

// Called with each new row and pArg: VOLTAB_FILTER_SKIP drops the row,
// VOLTAB_FILTER_STOP keeps it and stops reading, VOLTAB_FILTER_ABORT fails
// the enumeration, anything else keeps it.
typedef int (*VOLTAB_FILTER_FN)(VOLTAB_ROW *pRow, void *pArg);
struct VOLTAB_FILTER {
    VOLTAB_FILTER_FN fn;
    void *pArg;
};

// The two strings are cut to 31 characters.
struct VOL_INFO {
    int number;
    int kind;
    int container;
    int fsType;  // FS_TYPE_*, -1 when not mounted
    char szDevPath[32];
    int mounted;
    char szMountPoint[32];
    uint64_t cbAvail;
    uint64_t cbTotal;
    int writable;
    VOL_INFO *next;
};

// Volume root of BRENVolumePathParseEx.
struct VOL_ROOT {
    char szRoot[128];
    int kind;
};

// The kept rows, in reverse file order.  0 (the list untouched when there is
// no table), or -1.
int BRENVolumeTableEnum(VOLTAB_ROW **ppList, const VOLTAB_FILTER *pFilter);
void BRENVolumeTableRowListFree(VOLTAB_ROW *pList);
// pArg points to an int location mask (NULL counts as 0).
int BRENVolumeTableLocationFilter(VOLTAB_ROW *pRow, void *pArg);

// Appends the volumes of pRows to *ppList.  0 or -1.
int BRENVolumeInfoListBuild(VOL_INFO **ppList, VOLTAB_ROW *pRows, int bFirstOnly, int options);
// Internal and expansion-unit volumes, sorted by number; NULL when none or on
// failure (the last-error code tells which: 0 on success).
VOL_INFO *BRENVolumeMountVolInfoEnum(int bFirstOnly, int options);
// Volumes of the locations mask (0 means internal).
VOL_INFO *BRENVolumeMountVolAllEnum(int bFirstOnly, int locations, int options);
// The list reordered by number, ascending; the new head.
VOL_INFO *BRENVolumeInfoListSort(VOL_INFO *pList);
void BRENVolumeInfoListFree(VOL_INFO *pList);

// 1 with number and kind when szPath has a volume prefix, 0 when not, -1 for
// a NULL argument.
int BRENVolumePathParse(const char *szPath, int *pNumber, int *pKind);
// 0 with the volume's or share's root; -1 when szPath is on no volume.
int BRENVolumePathParseEx(const char *szPath, VOL_ROOT *pRoot);
// 0 with the attribute word of the volume holding szPath (1 when it has
// none); -1 on failure.
int BRENVolumeAttributeGet(const char *szPath, int *pAttr);
// 1 when the volume holding szPath holds GlusterFS bricks, 0 when not, -1 on
// failure.
int BRENVolumeIsUsedByGlusterfs(const char *szPath);
