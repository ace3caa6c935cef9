// Feeds arbitrary bytes to the HA configuration reader, as ha.conf or its
// cache would hold them.  The first byte picks the key; the text is read
// from a memory stream, so the fuzzer touches nothing on disk.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ha/conf.h"
#include "ha/internal.h"

namespace {

const char *const kKeys[] = {"host0", "host1", "ha_ip3", "corosync_key", "mac1_11", "is_hybrid", "", "=", "x y"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A memory stream needs at least one byte; an empty file says nothing.
    if (size < 2) return 0;
    const char *key = kKeys[data[0] % (sizeof kKeys / sizeof *kKeys)];
    FILE *fp = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r");
    if (!fp) return 0;
    char value[HA_CONF_VALUE_MAX];
    std::memset(value, 0x5a, sizeof value);
    if (bren::ha::conf::ReadKeyFrom(fp, key, value)) {
        // A value read is a terminated text of the buffer, and the host
        // name rule must hold up against whatever it holds.
        if (!std::memchr(value, '\0', sizeof value)) __builtin_trap();
        (void)bren::ha::HostNameValid(value);
    }
    std::fclose(fp);
    return 0;
}
