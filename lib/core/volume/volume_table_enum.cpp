#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/list.h"
#include "core/log.h"
#include "core/str.h"
#include "core/volume.h"
#include "volume/volume_internal.h"

namespace {

enum { kColDev, kColMount, kColStatus, kColTask, kColLocation, kColContainer, kColumns };

struct ListOwner {
    SzList *p;
    ~ListOwner() { BLIBCSzListFree(p); }
};

// Fills the row from the six columns; false when a column is missing or
// names no known location.
bool FillRow(VOLTAB_ROW *row, SzList *cols) {
    const char *dev = BLIBCSzListGet(cols, kColDev);
    if (!dev) {
        BLOG(LOG_DEBUG, "Fail to get dev path from volumetab column");
        return false;
    }
    const char *mount = BLIBCSzListGet(cols, kColMount);
    if (!mount) {
        BLOG(LOG_DEBUG, "Fail to get mount point from volumetab column");
        return false;
    }
    const char *status = BLIBCSzListGet(cols, kColStatus);
    if (!status) {
        BLOG(LOG_DEBUG, "Fail to get status from volumetab column");
        return false;
    }
    const char *task = BLIBCSzListGet(cols, kColTask);
    if (!task) {
        BLOG(LOG_DEBUG, "Fail to get task from volumetab column");
        return false;
    }
    const char *location = BLIBCSzListGet(cols, kColLocation);
    if (!location) {
        BLOG(LOG_DEBUG, "Fail to get location from volumetab column");
        return false;
    }
    const int loc = VolumeLocationCode(location);
    if (loc < 0) {
        BLOG(LOG_DEBUG, "Invalid location [%s] in volumetab column", location);
        return false;
    }
    const char *container = BLIBCSzListGet(cols, kColContainer);
    if (!container) {
        BLOG(LOG_DEBUG, "Fail to get container type from volumetab column");
        return false;
    }
    VolumeCopyCut(row->szDevPath, sizeof row->szDevPath, dev);
    VolumeCopyCut(row->szMountPoint, sizeof row->szMountPoint, mount);
    row->status = VolumeStatusCode(status);
    row->task = VolumeTaskCode(task);
    row->location = loc;
    row->container = VolumeContainerCode(container);
    return true;
}

// The row of one table line, or nullptr when the line is skipped.
VOLTAB_ROW *ParseLine(const char *line) {
    // Only the log lines show the copy; without memory they show it empty.
    std::string shown;
    try {
        shown = line;
    } catch (const std::bad_alloc &) {
    }
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();

    ListOwner cols{BLIBCSzListAlloc(512)};
    if (!cols.p) return nullptr;
    if (BLIBCStrTok(line, " \t\n", &cols.p) != kColumns) {
        BLOG(LOG_DEBUG, "Wrong volume table row format [%s]", shown.c_str());
        return nullptr;
    }
    auto *row = static_cast<VOLTAB_ROW *>(std::calloc(1, sizeof(VOLTAB_ROW)));
    if (!row) {
        BLOG(LOG_DEBUG, "calloc failed. %m");
        return nullptr;
    }
    if (!FillRow(row, cols.p)) {
        BLIBC_SET_ERR(BLIBC_ERR_TABLE);
        BLOG(LOG_DEBUG, "Fail to parse volume table column from [%s]", shown.c_str());
        std::free(row);
        return nullptr;
    }
    return row;
}

}  // namespace

int VolumeTableRead(const char *szPath, VOLTAB_ROW **ppList, const VOLTAB_FILTER *pFilter) {
    ListOwner lines{BLIBCSzListAlloc(4096)};
    if (!lines.p || BLIBCFileReadLines(szPath, &lines.p) != 0) {
        BLOG(LOG_DEBUG, "Fail to open [%s]", szPath);
        return -1;
    }

    VOLTAB_ROW *kept = nullptr;
    const int n = lines.p->nItem;
    for (int i = 0; i < n; ++i) {
        const char *line = BLIBCSzListGet(lines.p, i);
        if (!line) continue;
        VOLTAB_ROW *row = ParseLine(line);
        if (!row) continue;
        const int verdict = pFilter->fn(row, pFilter->pArg);
        if (verdict == VOLTAB_FILTER_SKIP) {
            std::free(row);
            continue;
        }
        if (verdict == VOLTAB_FILTER_ABORT) {
            std::free(row);
            BRENVolumeTableRowListFree(kept);
            return -1;
        }
        row->next = kept;
        kept = row;
        if (verdict == VOLTAB_FILTER_STOP) break;
    }
    *ppList = kept;
    return 0;
}

int BRENVolumeTableEnum(VOLTAB_ROW **ppList, const VOLTAB_FILTER *pFilter) {
    if (!ppList || !pFilter || !pFilter->fn) {
        BLOG_ERR("Bad parameters");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // No table yet: no volumes.
    if (BLIBCFileIsRegular(kVolumeTable) != 1) return 0;
    return VolumeTableRead(kVolumeTable, ppList, pFilter);
}
