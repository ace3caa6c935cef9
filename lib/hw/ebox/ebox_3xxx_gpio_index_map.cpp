#include "hw/ebox.h"

uint32_t BRENEBox3xxxGpioIndexMap(BRENEBoxHandle *, uint32_t selector) { return selector << 7; }
