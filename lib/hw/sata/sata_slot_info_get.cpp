#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/sata.h"
#include "hw/slot.h"
#include "sata/sata_internal.h"

namespace {

bool ByController(const SATA_SLOT &slot, const SATA_BLOCK_INFO &info) {
    return (slot.szPcieRoot[0] == '\0' || std::strcmp(slot.szPcieRoot, info.szPciePath) == 0) &&
           slot.ataPort == info.ataPortNo;
}

}  // namespace

int BRENSataSlotInfoGet(const char *szDevice, SATA_SLOT *pSlot) {
    if (!szDevice || !pSlot) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    if (!std::strstr(szDevice, "sata")) return -1;
    try {
        auto info = std::make_unique<SATA_BLOCK_INFO>();
        bren::sata::BlockInfoRead(szDevice, info.get());
        SATA_SPEC slotList{};
        bren::ScopeExit freeSlotList([&] { BRENSataSlotListFree(slotList.pHead); });
        if (BRENSataModelSpecGet(&slotList) < 0) {
            BLOG_ERR("Failed to get model specification");
            return -1;
        }
        std::string suffix(4096, '\0');
        if (BRENIsDevOnPcieSlot(szDevice, suffix.data())) {
            SATA_SLOT *pM2 = bren::sata::M2SlotGet(szDevice, *info, suffix.c_str());
            if (!pM2) {
                BLOG_ERR("Failed to get model specification");
                return -1;
            }
            *pSlot = *pM2;
            pSlot->pNext = nullptr;
            std::free(pM2);
            return 0;
        }
        for (const SATA_SLOT *p = slotList.pHead; p; p = p->pNext) {
            const bool byController = ByController(*p, *info);
            if (!byController && p->phy != info->phy) continue;
            SATA_SLOT found = *p;
            found.pNext = nullptr;
            if (byController && found.kind == BREN_SATA_SLOT_ESATA && info->isBrenPmp == 1 &&
                bren::sata::EunitRefine(szDevice, *info, &found) < 0) {
                return -1;
            }
            *pSlot = found;
            return 0;
        }
        return -1;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
