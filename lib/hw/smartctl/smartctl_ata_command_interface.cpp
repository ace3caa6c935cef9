#include <linux/hdreg.h>
#include <sys/ioctl.h>

#include <cstring>

#include "core/error.h"
#include "hw/smartctl.h"
#include "smartctl/smartctl_internal.h"

int BRENAtaCommandInterface(int fd, int command, char *data) {
    bren::smartctl::AtaCmd cmd;
    if (fd < 0 || !data || !bren::smartctl::AtaCmdFor(command, &cmd)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // HDIO_DRIVE_CMD: command, sector number (count for non-SMART commands),
    // feature, sectors to transfer, then the sector read.  The kernel moves
    // only as many sectors as the fourth byte names, for every command.
    unsigned char buf[4 + BREN_SMART_SECTOR_SIZE] = {};
    buf[0] = cmd.command;
    buf[2] = cmd.feature;
    buf[1] = cmd.command == 0xB0 ? cmd.lbal : cmd.count;
    buf[3] = 1;
    if (ioctl(fd, HDIO_DRIVE_CMD, buf) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_DRIVE_CMD);
        return -1;
    }
    std::memcpy(data, buf + 4, BREN_SMART_SECTOR_SIZE);
    return 0;
}
