// Helpers shared by the disk-name listers.
#pragma once

#include <string>
#include <vector>

#include "core/list.h"

namespace bren::external {

// "/sys/block/<prefix>*" patterns of one port type, in glob order; false
// for a port type without disks.
bool PortPatterns(int portType, std::vector<std::string> *pPatterns);
// The SATA and NVMe patterns, formed as for the internal bays.
std::string SataPattern();
std::string NvmePattern();
// Owns an SzList.
struct SzListFree {
    void operator()(SzList *p) const { BLIBCSzListFree(p); }
};
// A pattern list for BRENDiskPathGlobAndPortCheck; nullptr when out of memory.
SzList *PatternList(const std::vector<std::string> &patterns);
// Pushes every name of pFrom that keep() accepts onto *ppTo; false when a
// push fails.
template <typename F>
bool PushKept(const SzList *pFrom, SzList **ppTo, F &&keep) {
    for (int i = 0; i < pFrom->nItem; ++i) {
        const char *sz = BLIBCSzListGet(pFrom, i);
        if (keep(sz) && BLIBCSzListPush(ppTo, sz) < 0) return false;
    }
    return true;
}

}  // namespace bren::external
