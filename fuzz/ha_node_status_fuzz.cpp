// Feeds arbitrary bytes to the node status reader as "/tmp/ha/ha_node_status"
// through a memory stream, then asks for a few hosts.
#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <string>

#include "node/node_internal.h"

namespace {

const char *const kHosts[] = {"vks-a", "vks-b", "", " vks-a"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    FILE *fp = fmemopen(text.data(), text.size(), "r");
    if (!fp) return 0;
    try {
        const std::map<std::string, int> hosts = bren::ha::node::StatusParse(fp);
        int flags = 0;
        for (const char *szHost : kHosts) {
            const auto it = hosts.find(szHost);
            if (it != hosts.end()) flags |= it->second;
        }
        // Only the six status bits are ever set.
        if (flags & ~0x7e) __builtin_trap();
    } catch (const std::bad_alloc &) {
    }
    std::fclose(fp);
    return 0;
}
