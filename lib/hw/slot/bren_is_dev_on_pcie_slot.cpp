#include "slot/bren_slot_internal.h"
#include "hw/slot.h"

int BRENIsDevOnPcieSlot(const char *szDevice, char *szSuffix) {
    return bren::slot::PcieSlotFind(szDevice, szSuffix, nullptr);
}
