// Feeds arbitrary bytes, as the output of a platform tool, to the readers
// of tool output: the partition tool's line, the SCSI tool's dump of the
// SCT status, the identify tool's dump, and the checksum tool's line that
// placement keeps.  Each reads the bytes through a memory stream.
#include <cstdint>
#include <cstdio>
#include <string>

#include "disk/disk_internal.h"
#include "place/place_internal.h"
#include "system/system_internal.h"

namespace {

FILE *Stream(const uint8_t *data, size_t size) { return fmemopen(const_cast<uint8_t *>(data), size, "r"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // fmemopen refuses an empty buffer.
    if (size == 0) return 0;
    if (FILE *fp = Stream(data, size)) {
        uint64_t start = 777, type = 999;
        bren::system::PartitionLineRead(fp, &start, &type);
        std::fclose(fp);
    }
    if (FILE *fp = Stream(data, size)) {
        const int temperature = bren::disk::SctTemperatureRead(fp);
        std::fclose(fp);
        if (temperature < -1 || temperature > 100) __builtin_trap();
    }
    if (FILE *fp = Stream(data, size)) {
        const int bit = bren::disk::SctWordBitRead(fp);
        std::fclose(fp);
        if (bit != 0 && bit != 1) __builtin_trap();
    }
    if (FILE *fp = Stream(data, size)) {
        std::string line;
        const bool text = updater::place::CksumLastLineRead(fp, &line);
        std::fclose(fp);
        // What placement writes is one line of text.
        if (line.find('\n') != std::string::npos || line.find('\0') != std::string::npos) __builtin_trap();
        if (!text && !line.empty()) __builtin_trap();
    }
    return 0;
}
