#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <cstdint>

#include "analysis/analysis_internal.h"
#include "core/conf.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/system.h"

using namespace updater::analysis;

namespace {

// Usable size of a system partition that the next boot grows.
constexpr uint64_t kResizedSystemKiB = 361431;

// -1 when the size cannot be told.
int64_t RaidSizeKiB() {
    bren::UniqueFd fd(::open(BREN_SYS_DEVICE_RAID, O_RDONLY | O_CLOEXEC));
    if (!fd) {
        BLOG_ERR("Failed to open [%s]", BREN_SYS_DEVICE_RAID);
        return -1;
    }
    uint64_t cb = 0;
    if (::ioctl(fd.get(), BLKGETSIZE64, &cb) != 0) {
        BLOG_ERR("Failed to ioctl get size [BLKGETSIZE64]");
        return -1;
    }
    return static_cast<int64_t>(cb / 1024);
}

int64_t PartitionSizeKiB() {
    uint64_t start = 0;
    uint64_t type = 0;
    const int64_t sectors = BRENDiskPartitionInfoGet(BLIBCConfIsAliVks() ? 5 : 1, "/dev/sata1", &start, &type);
    if (sectors < 0) {
        BLOG_ERR("RCPartitionConfigs(/dev/sata1p1) failed");
        return -1;
    }
    if (SystemPartitionResizable(static_cast<uint64_t>(sectors)) == 1) return static_cast<int64_t>(kResizedSystemKiB);
    return sectors / 2;
}

}  // namespace

int SystemPartitionSizeCheck(uint64_t cbNeededKiB) {
    // A size near the top of the range (a negative one in the description)
    // must not wrap round into a small need.
    const uint64_t needed = cbNeededKiB > UINT64_MAX - kSystemPartitionReserveKiB
                                ? UINT64_MAX
                                : cbNeededKiB + kSystemPartitionReserveKiB;
    const int64_t size = BLIBCConfSupportRaid() ? RaidSizeKiB() : PartitionSizeKiB();
    if (size < 0) return 0;
    if (static_cast<uint64_t>(size) < needed) {
        BLOG_ERR("System Partition is not sufficient. (%lu < %lld)", static_cast<unsigned long>(size),
                 static_cast<long long>(needed));
        return 0;
    }
    return 1;
}
