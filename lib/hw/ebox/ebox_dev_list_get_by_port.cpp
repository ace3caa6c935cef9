#include <glob.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "ebox/ebox_internal.h"
#include "hw/block.h"
#include "hw/sata.h"

namespace {

struct GlobFree {
    void operator()(glob_t *g) const { globfree(g); }
};
struct SlotsFree {
    void operator()(SATA_SLOT *p) const { BRENSataSlotListFree(p); }
};

// Whether the disk sits in a bay of the unit on these attachment points and
// is served by the port multiplier emid.
bool Kept(const char *name, uint32_t emid, const SATA_SLOT *ports) {
    SATA_SLOT slot = {};
    if (BRENSataSlotInfoGet(name, &slot) != 0) {
        BLOG_ERR("failed to get block info, %s", name);
        return false;
    }
    char value[32] = {0};
    if (BRENBlockInfoGet("EMID", value, sizeof value, name) != 0) return false;
    if (slot.kind != BREN_SATA_SLOT_EUNIT) return false;
    if (static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) != emid) return false;
    return BRENSataSlotListFind(ports, &slot) == 0;
}

}  // namespace

int BRENEBoxDevListGetByPort(uint32_t unitIndex, uint32_t emid, char *szBuf, int cbBuf) {
    if (!szBuf || cbBuf < 0) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    SATA_SLOT *rawPorts = nullptr;
    const int got = BRENSataExternalPortSlotListGet(&rawPorts, static_cast<int32_t>(unitIndex));
    bren::Owner<SATA_SLOT, SlotsFree> ports(rawPorts);
    if (got != 0) return -1;
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "/sys/block/%s*", "sata");
    glob_t g = {};
    const int rc = glob(pattern, 0, nullptr, &g);
    bren::Owner<glob_t, GlobFree> owner(&g);
    if (rc == GLOB_NOSPACE) {
        BLOG_ERR("out of memory to alloc glob looking for:%s", pattern);
        return -1;
    }
    if (rc == GLOB_ABORTED) {
        BLOG_ERR("read error :%s", pattern);
        return -1;
    }
    // No SATA disk in the machine is a unit without disks, not a failure.
    if (rc != 0 && rc != GLOB_NOMATCH) return -1;
    char work[4096] = {0};
    size_t used = 0;
    for (size_t i = 0; i < g.gl_pathc; ++i) {
        const char *slash = std::strrchr(g.gl_pathv[i], '/');
        const char *name = slash ? slash + 1 : g.gl_pathv[i];
        if (!Kept(name, emid, ports.get())) continue;
        char entry[512];
        const int n = std::snprintf(entry, sizeof entry, "/dev/%s,", name);
        // A list that would not fit the work buffer stops growing.
        if (n <= 0 || used + static_cast<size_t>(n) >= sizeof work) break;
        std::memcpy(work + used, entry, static_cast<size_t>(n) + 1);
        used += static_cast<size_t>(n);
    }
    if (used > 0) work[used - 1] = '\0';
    if (cbBuf > 0) bren::ebox::CopyCut(szBuf, work, static_cast<size_t>(cbBuf));
    return 0;
}
