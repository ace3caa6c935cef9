#include <libfdt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log.h"
#include "core/util.h"
#include "hw/block.h"
#include "hw/m2_card.h"
#include "hw/nvme.h"
#include "hw/slot.h"

namespace {

struct BlobFree {
    void operator()(char *p) const { std::free(p); }
};
using Blob = bren::Owner<char, BlobFree>;

int PortTypeOf(const char *szText) {
    if (std::strcmp(szText, "invalid") == 0) return BREN_NVME_PORT_INVALID;
    if (std::strcmp(szText, "internal") == 0) return BREN_NVME_PORT_INTERNAL;
    if (std::strcmp(szText, "ssdcache") == 0) return BREN_NVME_PORT_SSDCACHE;
    return BREN_NVME_PORT_UNKNOWN;
}

bool StartsWith(const char *sz, const char *szPrefix) {
    return std::strncmp(sz, szPrefix, std::strlen(szPrefix)) == 0;
}

// Appends slots at the tail of the slot list and counts them.
class SlotAppender {
public:
    explicit SlotAppender(NVME_SPEC *pSpec) : pSpec_(pSpec), ppTail_(&pSpec->pSlot) {
        while (*ppTail_) ppTail_ = &(*ppTail_)->pNext;
    }

    // 1 appended, 0 skipped (a property is missing), -1 ends the listing.
    int Add(const void *pFdt, int node, const char *szNumberNode, const char *szLocationProp, int kind) {
        NVME_SLOT slot{};
        char szPort[32];
        if (BRENFdtPropStrGet(slot.szLocation, sizeof slot.szLocation, pFdt, node, szLocationProp) != 0 ||
            BRENFdtPropStrGet(szPort, sizeof szPort, pFdt, node, "port_type") != 0) {
            BLOG_ERR("Fail to get fdt property of %s", szNumberNode);
            return 0;
        }
        if (BRENFdtSlotNumGet(&slot.slot, szNumberNode) != 0) {
            BLOG_ERR("Fail to get index of %s", szNumberNode);
            return -1;
        }
        slot.portType = PortTypeOf(szPort);
        slot.kind = kind;
        NVME_SLOT *pSlot = new (std::nothrow) NVME_SLOT(slot);
        if (!pSlot) {
            BLOG_ERR("Cannot alloc for *ppnvmeslot.\n");
            return -1;
        }
        *ppTail_ = pSlot;
        ppTail_ = &pSlot->pNext;
        ++pSpec_->count;
        return 1;
    }

private:
    NVME_SPEC *pSpec_;
    NVME_SLOT **ppTail_;
};

// Calls fn(node, name) for every child of parent; false from fn stops.
template <typename F>
bool ForEachChild(const void *pFdt, int parent, F &&fn) {
    for (int node = fdt_first_subnode(pFdt, parent); node >= 0; node = fdt_next_subnode(pFdt, node)) {
        char szName[32];
        if (BRENFdtNameGet(szName, sizeof szName, pFdt, node) != 0) {
            BLOG_ERR("Failed to get fdt name.\n");
            continue;
        }
        if (!fn(node, szName)) return false;
    }
    return true;
}

bool AdapterCardSlots(const void *pFdt, const char *szDevice, SlotAppender *pOut) {
    const int card = BRENM2AdapterCardGet(szDevice);
    if (card == 4 || card == 5) {
        BLOG_ERR("Do not support this device");
        return false;
    }
    const char *szCard = BRENM2AdapterCardModelGet(card);
    if (!szCard) return false;
    return ForEachChild(pFdt, 0, [&](int cardNode, const char *szName) {
        if (std::strcmp(szName, szCard) != 0) return true;
        return ForEachChild(pFdt, cardNode, [&](int m2Node, const char *szM2) {
            if (!StartsWith(szM2, "m2_card")) return true;
            // The socket is the child named exactly "nvme"; a name lookup
            // would also take "nvme@1".
            int nvme = -1;
            ForEachChild(pFdt, m2Node, [&](int child, const char *szChild) {
                if (std::strcmp(szChild, "nvme") != 0) return true;
                nvme = child;
                return false;
            });
            if (nvme < 0) return true;
            return pOut->Add(pFdt, nvme, szM2, "pcie_postfix", BREN_NVME_SLOT_ADAPTER_CARD) >= 0;
        });
    });
}

// The device sits in an internal bay when its PCIe path lies under the root
// of a bay that speaks NVMe.
bool InInternalBay(const void *pFdt, const char *szDevice) {
    char szPciePath[4096];
    if (BRENBlockInfoGet("pciepath", szPciePath, sizeof szPciePath, szDevice) != 0) return false;
    bool found = false;
    ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        char szProtocol[32];
        char szRoot[32];
        if (!StartsWith(szName, "internal_slot")) return true;
        if (BRENFdtPropStrGet(szProtocol, sizeof szProtocol, pFdt, node, "protocol_type") != 0 ||
            !StartsWith(szProtocol, "nvme"))
            return true;
        if (BRENFdtPropStrGet(szRoot, sizeof szRoot, pFdt, node, "pcie_root") != 0 || szRoot[0] == '\0') return true;
        found = StartsWith(szPciePath, szRoot);
        return !found;
    });
    return found;
}

bool TopLevelSlots(const void *pFdt, const char *szPrefix, bool nvmeBaysOnly, int kind, SlotAppender *pOut) {
    return ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!StartsWith(szName, szPrefix)) return true;
        if (nvmeBaysOnly) {
            char szProtocol[32];
            if (BRENFdtPropStrGet(szProtocol, sizeof szProtocol, pFdt, node, "protocol_type") != 0 ||
                std::strcmp(szProtocol, "nvme") != 0)
                return true;
        }
        return pOut->Add(pFdt, node, szName, "pcie_root", kind) >= 0;
    });
}

}  // namespace

int BRENNVMeModelSpecGet(NVME_SPEC *pSpec, const char *szDevice) {
    if (!pSpec || !szDevice) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    Blob fdt(utilfdt_read(BREN_MODEL_DTB));
    if (!fdt) {
        BLOG_ERR("fail to read %s", BREN_MODEL_DTB);
        return -1;
    }
    SlotAppender out(pSpec);
    bool ok;
    if (BRENIsPcieSlot(szDevice) == 1) {
        ok = AdapterCardSlots(fdt.get(), szDevice, &out);
    } else if (InInternalBay(fdt.get(), szDevice)) {
        ok = TopLevelSlots(fdt.get(), "internal_slot", true, BREN_NVME_SLOT_U2_BAY, &out);
    } else {
        ok = TopLevelSlots(fdt.get(), "nvme_slot", false, BREN_NVME_SLOT_ONBOARD, &out);
    }
    return ok ? 0 : -1;
}
