#include <termios.h>

#include <cstring>

#include "core/conf.h"

int BLIBCSerialSetup(int fd) {
    if (fd < 0) return -1;
    struct termios tio;
    if (tcgetattr(fd, &tio) != 0) std::memset(&tio, 0, sizeof tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_lflag = 0;
    // A descriptor that is no terminal is not an error for the callers.
    (void)tcsetattr(fd, TCSANOW, &tio);
    return 0;
}
