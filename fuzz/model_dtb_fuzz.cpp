// Feeds arbitrary bytes to the machine-model reader as the model file: the
// usability check every read goes through, then the node list, the slot
// queries and the accessors on every node and property of a tree it lets
// through.  Nothing is read from disk.
#include <libfdt.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/list.h"
#include "hw/slot.h"
#include "slot/bren_slot_internal.h"

namespace {

// Device paths the slot queries compare with the roots and ports of the tree.
const char *const kPaths[] = {"0000:00:01.0/0000:02:00.0", "0000:00:1c.0", "", "1-1.3", "2-2"};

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The reader hands the walkers a buffer of exactly the file's size.
    char *blob = static_cast<char *>(std::malloc(size ? size : 1));
    if (!blob) return 0;
    if (size) std::memcpy(blob, data, size);
    bren::slot::Blob fdt(blob);
    if (!bren::slot::BlobUsable(fdt.get(), size)) return 0;
    const void *pFdt = fdt.get();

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
    NodeVisit(pFdt, 0, 0);
    return 0;
}
