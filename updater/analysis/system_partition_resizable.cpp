#include "analysis/analysis.h"
#include "core/conf.h"
#include "core/log.h"
#include "hw/system.h"

namespace {

// The data partition must begin beyond this sector for the system
// partition to grow into the room before it.
constexpr uint64_t kLastFixedDataStart = 1333331;
// The two system-partition sizes of older installations that can grow.
constexpr uint64_t kOldSizes[] = {530082, 273042};

}  // namespace

int SystemPartitionResizable(uint64_t cSectors) {
    uint64_t start = 0;
    uint64_t type = 0;
    if (BRENDiskPartitionInfoGet(BLIBCConfIsAliVks() ? 7 : 3, "/dev/sata1", &start, &type) < 0) {
        BLOG_ERR("RCPartitionConfigs(/dev/sata1p3) failed");
        return 0;
    }
    if (start <= kLastFixedDataStart) {
        BLOG_ERR("System Partition is not resizeable. (%llu)", static_cast<unsigned long long>(start));
        return 0;
    }
    for (uint64_t size : kOldSizes)
        if (cSectors == size) return 1;
    return 0;
}
