#include <scsi/sg.h>

#include "core/error.h"
#include "core/log.h"
#include "hw/smartctl.h"
#include "smartctl/smartctl_internal.h"

int BRENSatCommandInterface(int fd, int command, char *data) {
    if (fd < 0 || !data) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::smartctl::AtaCmd cmd;
    if (!bren::smartctl::AtaCmdFor(command, &cmd)) {
        BLOG_ERR("unknown command:%d \n", command);
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    uint8_t cdb[16];
    bren::smartctl::SatCdbBuild(cmd, cdb);
    if (bren::smartctl::SgIo(fd, cdb, sizeof cdb, SG_DXFER_FROM_DEV, data, BREN_SMART_SECTOR_SIZE) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_DRIVE_CMD);
        return -1;
    }
    return 0;
}
