#include "hw/ebox.h"

uint32_t BRENEBox9705GpioIndexMap(BRENEBoxHandle *, uint32_t n) {
    if (n < 16 || n > 30) return 0xFF;
    return (n - 16) << 10;
}
