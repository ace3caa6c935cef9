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
#include "nvme/nvme_internal.h"
#include "slot/bren_slot_internal.h"

namespace {

using bren::slot::Blob;
using bren::slot::ForEachChild;
using bren::slot::HasPrefix;
using bren::slot::ModelRead;

int PortTypeOf(const char *szText) {
    if (std::strcmp(szText, "invalid") == 0) return BREN_NVME_PORT_INVALID;
    if (std::strcmp(szText, "internal") == 0) return BREN_NVME_PORT_INTERNAL;
    if (std::strcmp(szText, "ssdcache") == 0) return BREN_NVME_PORT_SSDCACHE;
    return BREN_NVME_PORT_UNKNOWN;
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

bool AdapterCardSlots(const void *pFdt, const char *szCard, SlotAppender *pOut) {
    return ForEachChild(pFdt, 0, [&](int cardNode, const char *szName) {
        if (std::strcmp(szName, szCard) != 0) return true;
        return ForEachChild(pFdt, cardNode, [&](int m2Node, const char *szM2) {
            if (!HasPrefix(szM2, "m2_card")) return true;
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
bool InInternalBay(const void *pFdt, const char *szPciePath) {
    bool found = false;
    ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        char szProtocol[32];
        char szRoot[32];
        if (!HasPrefix(szName, "internal_slot")) return true;
        if (BRENFdtPropStrGet(szProtocol, sizeof szProtocol, pFdt, node, "protocol_type") != 0 ||
            !HasPrefix(szProtocol, "nvme"))
            return true;
        if (BRENFdtPropStrGet(szRoot, sizeof szRoot, pFdt, node, "pcie_root") != 0 || szRoot[0] == '\0') return true;
        found = HasPrefix(szPciePath, szRoot);
        return !found;
    });
    return found;
}

bool TopLevelSlots(const void *pFdt, const char *szPrefix, bool nvmeBaysOnly, int kind, SlotAppender *pOut) {
    return ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!HasPrefix(szName, szPrefix)) return true;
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

namespace bren::nvme {

int ModelSlotsOf(const void *pFdt, NVME_SPEC *pSpec, const char *szCard, const char *szPciePath) {
    SlotAppender out(pSpec);
    bool ok;
    if (szCard) {
        ok = AdapterCardSlots(pFdt, szCard, &out);
    } else if (szPciePath && InInternalBay(pFdt, szPciePath)) {
        ok = TopLevelSlots(pFdt, "internal_slot", true, BREN_NVME_SLOT_U2_BAY, &out);
    } else {
        ok = TopLevelSlots(pFdt, "nvme_slot", false, BREN_NVME_SLOT_ONBOARD, &out);
    }
    return ok ? 0 : -1;
}

}  // namespace bren::nvme

int BRENNVMeModelSpecGet(NVME_SPEC *pSpec, const char *szDevice) {
    if (!pSpec || !szDevice) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    Blob fdt = ModelRead();
    if (!fdt) return -1;
    if (BRENIsPcieSlot(szDevice) == 1) {
        const int card = BRENM2AdapterCardGet(szDevice);
        if (card == BREN_M2_CARD_ONBOARD || card == BREN_M2_CARD_UNKNOWN) {
            BLOG_ERR("Do not support this device");
            return -1;
        }
        const char *szCard = BRENM2AdapterCardModelGet(card);
        if (!szCard) return -1;
        return bren::nvme::ModelSlotsOf(fdt.get(), pSpec, szCard, nullptr);
    }
    char szPciePath[4096];
    const bool havePath = BRENBlockInfoGet("pciepath", szPciePath, sizeof szPciePath, szDevice) == 0;
    return bren::nvme::ModelSlotsOf(fdt.get(), pSpec, nullptr, havePath ? szPciePath : nullptr);
}
