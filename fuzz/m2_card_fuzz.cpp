// Feeds arbitrary bytes to the M.2 card recognition as the identity files
// of a PCI device: the input is cut at its zero bytes into "vendor",
// "device", "subsystem_vendor", "subsystem_device" and the rest is
// "config"; a missing piece leaves its file absent.  The files lie in a
// private scratch directory that the card test is pointed at.
#include <cstdint>
#include <cstring>

#include "fuzz_scratch_dir.h"
#include "hw/m2_card.h"

namespace {

const char *const kFiles[] = {"vendor", "device", "subsystem_vendor", "subsystem_device"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ScratchDir dir;
    if (!dir) return 0;
    size_t at = 0;
    for (const char *name : kFiles) {
        if (at > size) break;
        const void *end = std::memchr(data + at, '\0', size - at);
        const size_t len = end ? static_cast<const uint8_t *>(end) - (data + at) : size - at;
        if (!dir.Put(name, data + at, len)) return 0;
        at += len + 1;
    }
    if (at <= size && !dir.Put("config", data + at, size - at)) return 0;
    const int id = BRENM2AdapterCardGetByPciPath(dir.path.c_str());
    // A PCI device is one of the four cards or none; the answer for a bad
    // argument is never given for a readable path.
    if (id < 0 || id > 4) __builtin_trap();
    if (!BRENM2AdapterCardModelGet(id)) __builtin_trap();
    return 0;
}
