#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "hw/ebox.h"

namespace {

using KeyGet = int (*)(BRENEBoxHandle *, char *, int);

// The first unit whose head chip reports the same value of the key.
BRENEBoxHostInfo *UnitWith(BRENEBoxHostInfo *units, KeyGet get, const char *value) {
    for (BRENEBoxHostInfo *u = units; u; u = u->pNext) {
        char theirs[32] = {0};
        if (u->handle.pNext && get(u->handle.pNext, theirs, sizeof theirs) && std::strcmp(theirs, value) == 0)
            return u;
    }
    return nullptr;
}

// Hangs one further port multiplier on its unit: the unit on the same SATA
// host, else the one on the same port number.  The chip is freed when no
// unit takes it.
void Join(BRENEBoxHostInfo *units, const BRENEBoxHostInfo *further) {
    auto *chip = static_cast<BRENEBoxHandle *>(std::calloc(1, sizeof(BRENEBoxHandle)));
    if (!chip) return;
    char value[32] = {0};
    if (!BRENEBoxHandleGet(further->szPath, chip, further->hostIndex) ||
        !BRENEBoxHostInfoSataHostGet(chip, value, sizeof value)) {
        std::free(chip);
        return;
    }
    BRENEBoxHostInfo *unit = UnitWith(units, BRENEBoxHostInfoSataHostGet, value);
    if (unit && BRENEBoxHostInfoChipAppend(unit, chip)) return;
    std::memset(value, 0, sizeof value);
    if (!BRENEBoxHostInfoPortNoGet(chip, value, sizeof value)) {
        std::free(chip);
        return;
    }
    unit = UnitWith(units, BRENEBoxHostInfoPortNoGet, value);
    if (unit && BRENEBoxHostInfoChipAppend(unit, chip)) return;
    std::free(chip);
}

}  // namespace

BRENEBoxHostInfo *BRENEBoxHostInfoMerge(BRENEBoxHostInfo *pList) {
    if (!pList) return nullptr;
    BRENEBoxHostInfo *units = nullptr;
    BRENEBoxHostInfo *further = nullptr;
    for (BRENEBoxHostInfo *p = pList; p; p = p->pNext) {
        BRENEBoxHostInfo **into = BRENEBoxHostInfoIsHead(p) ? &units : &further;
        if (!BRENEBoxHostInfoMergeOne(into, p)) BLOG_ERR("failed to merge host %u", p->hostIndex);
    }
    for (BRENEBoxHostInfo *f = further; f && units; f = f->pNext) Join(units, f);
    BRENEBoxInfoListFree(further);
    return units;
}
