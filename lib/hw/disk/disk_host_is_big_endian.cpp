#include <bit>

#include "hw/disk.h"

int BRENHostIsBigEndian() {
    return std::endian::native == std::endian::big ? 1 : 0;
}
