#include <scsi/sg.h>

#include <cstring>

#include "core/error.h"
#include "hw/smartctl.h"
#include "smartctl/smartctl_internal.h"

namespace {

struct ScsiRow {
    uint8_t cdb[10];
    uint8_t cdbLen;
    int dir;
    unsigned len;
};

// Indexed by command number minus 10; rows without a command block (23) are
// not provided.
const ScsiRow kRows[] = {
    {{0x12, 0, 0, 0, 36, 0}, 6, SG_DXFER_FROM_DEV, 36},
    {{0x12, 0x01, 0x80, 0, 252, 0}, 6, SG_DXFER_FROM_DEV, 252},
    {{0x4D, 0, 0x43, 0, 0, 0, 0, 0, 64, 0}, 10, SG_DXFER_FROM_DEV, 512},
    {{0x4D, 0, 0x42, 0, 0, 0, 0, 0, 56, 0}, 10, SG_DXFER_FROM_DEV, 512},
    {{0x4D, 0, 0x45, 0, 0, 0, 0, 0, 64, 0}, 10, SG_DXFER_FROM_DEV, 512},
    {{0x4D, 0, 0x4D, 0, 0, 0, 0, 0, 16, 0}, 10, SG_DXFER_FROM_DEV, 512},
    {{0x4D, 0, 0x55, 0, 0, 0, 0, 0, 20, 0}, 10, SG_DXFER_FROM_DEV, 512},
    {{0x4D, 0, 0x50, 0, 0, 0, 0, 0x01, 0x94, 0}, 10, SG_DXFER_FROM_DEV, 512},
    {{0x15, 0x11, 0, 0, 24, 0}, 6, SG_DXFER_TO_DEV, 24},
    {{0x1A, 0, 0x1C, 0, 64, 0}, 6, SG_DXFER_FROM_DEV, 512},
    {{0x1A, 0, 0x5C, 0, 64, 0}, 6, SG_DXFER_FROM_DEV, 512},
    {{0x1A, 0, 0x0A, 0, 64, 0}, 6, SG_DXFER_FROM_DEV, 512},
    {{0x03, 0, 0, 0, 18, 0}, 6, SG_DXFER_FROM_DEV, 512},
    {{0}, 0, SG_DXFER_NONE, 0},
    {{0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10, SG_DXFER_NONE, 0},
};

}  // namespace

int BRENScsiCommandInterface(int fd, int command, char *data) {
    const int row = command - BREN_SCSI_CMD_INQUIRY;
    if (fd < 0 || row < 0 || row >= static_cast<int>(sizeof kRows / sizeof kRows[0]) || kRows[row].cdbLen == 0 ||
        (!data && kRows[row].len > 0)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const ScsiRow &r = kRows[row];
    if (bren::smartctl::SgIo(fd, r.cdb, r.cdbLen, r.dir, r.len ? data : nullptr, r.len) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_DRIVE_CMD);
        return -1;
    }
    return 0;
}
