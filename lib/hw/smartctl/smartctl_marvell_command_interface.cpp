#include <scsi/scsi_ioctl.h>
#include <sys/ioctl.h>

#include <cstring>

#include "core/error.h"
#include "hw/smartctl.h"
#include "smartctl/smartctl_internal.h"

int BRENMarvellCommandInterface(int fd, int command, char *data) {
    bren::smartctl::AtaCmd cmd;
    if (fd < 0 || !data || !bren::smartctl::AtaCmdFor(command, &cmd)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // SCSI_IOCTL_SEND_COMMAND: in length, out length, then the command block,
    // whose space the driver overwrites with the data read.
    struct {
        unsigned int inlen;
        unsigned int outlen;
        unsigned char buf[16 + BREN_SMART_SECTOR_SIZE];
    } req{};
    req.inlen = 0;
    req.outlen = BREN_SMART_SECTOR_SIZE;
    bren::smartctl::SatCdbBuild(cmd, req.buf);
    if (ioctl(fd, SCSI_IOCTL_SEND_COMMAND, &req) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_DRIVE_CMD);
        return -1;
    }
    std::memcpy(data, req.buf, BREN_SMART_SECTOR_SIZE);
    return 0;
}
