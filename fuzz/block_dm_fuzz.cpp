// Feeds arbitrary bytes to the device-mapper readers: /proc/devices (the
// major number of "device-mapper") and a device's /sys/block/<name>/dev
// file.  The first byte picks the file; the text is read from a memory
// stream, so nothing on disk is touched.
#include <cstdint>
#include <cstdio>
#include <string>

#include "block/block_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (!fp) return 0;
    if (data[0] & 1) {
        int major = -1;
        (void)bren::block::DevMajorRead(fp, "/sys/block/fuzz/dev", &major);
    } else {
        // A number is only ever taken from a line that names the driver.
        const int major = bren::block::DmMajorRead(fp);
        if (major != -1 && text.find("device-mapper") == std::string::npos) __builtin_trap();
    }
    std::fclose(fp);
    return 0;
}
