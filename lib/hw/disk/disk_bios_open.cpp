#include <fcntl.h>

#include "hw/disk.h"

int BRENBiosOpen() {
    return ::open(BREN_BIOS_DEVICE, O_RDWR);
}
