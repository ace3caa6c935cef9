// Feeds arbitrary bytes to the machine-model reader as the model file, read
// through the reader itself from a memory file: a tree it lets through then
// goes to every walk of the model the library has (the node list, the PCIe,
// system and USB slot queries, the SATA, M.2, expansion-unit bay and NVMe
// slot lists, the expansion units' bay lookups) and to the accessors on
// every node and property.  Nothing on disk is read.
#include <libfdt.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/list.h"
#include "ebox/ebox_internal.h"
#include "fuzz_mem_file.h"
#include "hw/m2_card.h"
#include "hw/nvme.h"
#include "hw/sata.h"
#include "hw/slot.h"
#include "nvme/nvme_internal.h"
#include "sata/sata_internal.h"
#include "slot/bren_slot_internal.h"

namespace {

// Device paths the slot queries compare with the roots and ports of the tree.
const char *const kPaths[] = {"0000:00:01.0/0000:02:00.0", "0000:00:1c.0", "", "1-1.3", "2-2"};

// Top-level nodes whose names are tried as unit and card models: enough for
// the walkers to meet every name the tree gives, few enough to stay fast.
constexpr int kMaxNames = 8;

void NodeVisit(const void *pFdt, int node, int depth) {
    char szName[32];
    char szLong[256];
    BRENFdtNameGet(szName, sizeof szName, pFdt, node);
    if (BRENFdtNameGet(szLong, sizeof szLong, pFdt, node) == 0) {
        int32_t num = 0;
        BRENFdtSlotNumGet(&num, szLong);
    }
    int prop;
    fdt_for_each_property_offset(prop, pFdt, node) {
        const char *szProp = nullptr;
        int len = 0;
        if (!fdt_getprop_by_offset(pFdt, prop, &szProp, &len) || !szProp) continue;
        char szSmall[32];
        char szLarge[4096];
        BRENFdtPropStrGet(szSmall, sizeof szSmall, pFdt, node, szProp);
        BRENFdtPropStrGet(szLarge, sizeof szLarge, pFdt, node, szProp);
        int32_t value = 0;
        for (int index = 0; index < 3; ++index) BRENFdtPropU32Get(&value, index, pFdt, node, szProp);
    }
    // Usable trees nest only as deep as the check allowed; the bound keeps
    // the stack small all the same.
    if (depth >= 64) return;
    int child;
    fdt_for_each_subnode(child, pFdt, node) NodeVisit(pFdt, child, depth + 1);
}

void SlotQueries(const void *pFdt) {
    SzList *pList = nullptr;
    bren::slot::NodeListOf(pFdt, &pList);
    BLIBCSzListFree(pList);
    bren::slot::SystemSlotCountOf(pFdt);
    USB_SLOT *pUsb = nullptr;
    bren::slot::UsbSlotsOf(pFdt, &pUsb);
    BRENUsbSlotListFree(pUsb);
    for (const char *szPath : kPaths) {
        char szSuffix[4096] = {};
        char szNode[32] = {};
        if (bren::slot::PcieSlotMatch(pFdt, szPath, szSuffix, szNode) == 1) {
            int32_t num = 0;
            BRENFdtSlotNumGet(&num, szNode);
        }
        bren::slot::SystemSlotMatch(pFdt, szPath);
    }
}

// The names of the first top-level nodes, as the walkers read them.
std::vector<std::string> TopNames(const void *pFdt) {
    std::vector<std::string> names;
    bren::slot::ForEachChild(pFdt, 0, [&](int, const char *szName) {
        names.emplace_back(szName);
        return names.size() < kMaxNames;
    });
    return names;
}

void SataWalks(const void *pFdt, const std::vector<std::string> &names) {
    SATA_SPEC slotList{};
    bren::sata::ModelSlotsOf(pFdt, &slotList);
    BRENSataSlotListFree(slotList.pHead);
    for (int32_t port = 0; port < 3; ++port) {
        SATA_SLOT *pList = nullptr;
        bren::sata::ExternalPortSlotsOf(pFdt, &pList, port);
        BRENSataSlotListFree(pList);
    }
    SATA_BLOCK_INFO info{};
    std::strcpy(info.szPciePath, kPaths[0]);
    info.isBrenPmp = 1;
    for (int32_t value = 0; value < 2; ++value) {
        info.ataPortNo = value;
        info.emid = value;
        info.pmpLink = value;
        for (int card = BREN_M2_CARD_KVC210; card <= BREN_M2_CARD_KVC230; ++card) {
            for (const char *szSuffix : {"", "0000:03:00.0"}) {
                std::free(bren::sata::M2SlotOf(pFdt, BRENM2AdapterCardModelGet(card), info, szSuffix));
            }
        }
        for (const std::string &name : names) {
            SATA_SLOT slot{};
            bren::sata::EunitBayOf(pFdt, info, &slot, [&](char *szBuf, int cbBuf) {
                if (static_cast<int>(name.size()) >= cbBuf) return -1;
                std::strcpy(szBuf, name.c_str());
                return 0;
            });
        }
    }
    SATA_SLOT slot{};
    bren::sata::EunitBayOf(pFdt, info, &slot, [](char *, int) { return -1; });
}

void NvmeWalks(const void *pFdt) {
    auto list = [pFdt](const char *szCard, const char *szPath) {
        NVME_SPEC slotList{};
        bren::nvme::ModelSlotsOf(pFdt, &slotList, szCard, szPath);
        BRENNVMeSlotListFree(slotList.pSlot);
    };
    for (int card = BREN_M2_CARD_KVC210; card <= BREN_M2_CARD_KVC230; ++card) {
        list(BRENM2AdapterCardModelGet(card), nullptr);
    }
    for (const char *szPath : kPaths) list(nullptr, szPath);
    list(nullptr, nullptr);
}

void EboxWalks(const void *pFdt, const std::vector<std::string> &names) {
    for (const std::string &name : names) {
        bren::ebox::UnitMaxDiskCountOf(pFdt, name.c_str());
        for (int slotNo = 1; slotNo <= 3; ++slotNo) {
            for (const char *szProp : {"EMID", "pmp_link"}) {
                uint32_t value = 0;
                bren::ebox::PmpSlotInfoOf(pFdt, name.c_str(), slotNo, szProp, &value);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const MemFile file;
    if (!file.Fill(data, size)) return 0;
    // The reader gives nothing when the file is no tree the walkers may walk.
    bren::slot::Blob fdt(utilfdt_read(file.path.c_str()));
    if (!fdt) return 0;
    const void *pFdt = fdt.get();

    SlotQueries(pFdt);
    const std::vector<std::string> names = TopNames(pFdt);
    SataWalks(pFdt, names);
    NvmeWalks(pFdt);
    EboxWalks(pFdt, names);
    NodeVisit(pFdt, 0, 0);
    return 0;
}
