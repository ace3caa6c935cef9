// Shared by the readers of the machine model: one parse of the model file
// per query, and the walk over a node's children by name.
#pragma once

#include <libfdt.h>
#include <syslog.h>

#include <cstdlib>

#include "core/util.h"
#include "hw/slot.h"

namespace bren::slot {

struct BlobFree {
    void operator()(char *p) const { std::free(p); }
};
using Blob = Owner<char, BlobFree>;

// The helpers log under the source file and line of their call, which
// name the query that failed.

// The model file, or an empty owner after "fail to read <path>" is logged.
Blob ModelRead(const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// Whether cb bytes at pBlob are a tree the walkers below may be given: a
// header this system writes and a structure whose offsets stay inside.
bool BlobUsable(const void *pBlob, size_t cb);

// The queries on a tree already read (and found usable); the public
// functions read the model file and hand it to these.
int NodeListOf(const void *pFdt, SzList **ppList);
int SystemSlotCountOf(const void *pFdt);
int UsbSlotsOf(const void *pFdt, USB_SLOT **ppList);
// As PcieSlotFind, on a device's PCIe path.
int PcieSlotMatch(const void *pFdt, const char *szPath, char *szSuffix, char *szNode,
                  const char *szFile = __builtin_FILE(), int line = __builtin_LINE());
// 1 when szPath lies under the "ahci" root of a "system_slot", else 0.
int SystemSlotMatch(const void *pFdt, const char *szPath);

bool HasPrefix(const char *sz, const char *szPrefix);

// Finds the "pcie_slot" node whose "pcie_root" begins szDevice's PCIe
// path: 1 with the path after the root and its separator (szSuffix, 4096
// bytes, may be NULL) and the node's name (szNode, 32 bytes, may be NULL),
// else 0.
int PcieSlotFind(const char *szDevice, char *szSuffix, char *szNode, const char *szFile = __builtin_FILE(),
                 int line = __builtin_LINE());

// Calls fn(offset, name) for each child of parent whose name is read into
// 32 bytes; a name that cannot be read is logged under the caller's file and
// line and passed over.  fn returns false to stop the walk; the result is
// false when it did.  The one walk over model nodes for every family.
template <typename F>
bool ForEachChild(const void *pFdt, int parent, F &&fn, const char *szFile = __builtin_FILE(),
                  int line = __builtin_LINE()) {
    for (int node = fdt_first_subnode(pFdt, parent); node >= 0; node = fdt_next_subnode(pFdt, node)) {
        char szName[32];
        if (BRENFdtNameGet(szName, sizeof szName, pFdt, node) < 0) {
            syslog(LOG_ERR, "%s:%d Failed to get fdt name.\n", szFile, line);
            continue;
        }
        if (!fn(node, szName)) return false;
    }
    return true;
}

// Appends at *ppTail a zeroed slot numbered after the node name szName and
// completed by fill(pSlot), and moves ppTail on: 0, or -1 after an
// allocation failure, a name without a number (both logged under the
// caller's file and line) or a fill that returned false, with nothing
// appended.
template <typename Slot, typename F>
int SlotAppend(Slot **&ppTail, const char *szName, F &&fill, const char *szFile = __builtin_FILE(),
               int line = __builtin_LINE()) {
    auto *pSlot = static_cast<Slot *>(std::calloc(1, sizeof(Slot)));
    if (!pSlot) {
        syslog(LOG_ERR, "%s:%d malloc failed", szFile, line);
        return -1;
    }
    if (BRENFdtSlotNumGet(&pSlot->slotNum, szName) < 0) {
        syslog(LOG_ERR, "%s:%d Fail to get index of %s", szFile, line, szName);
        std::free(pSlot);
        return -1;
    }
    if (!fill(pSlot)) {
        std::free(pSlot);
        return -1;
    }
    *ppTail = pSlot;
    ppTail = &pSlot->pNext;
    return 0;
}

}  // namespace bren::slot
