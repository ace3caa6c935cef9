#include "slot/bren_slot_internal.h"
#include "hw/slot.h"

int BRENIsPcieSlot(const char *szDevice) { return bren::slot::PcieSlotFind(szDevice, nullptr, nullptr); }
