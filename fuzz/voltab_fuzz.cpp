// Feeds arbitrary bytes to the volume table reader as the table file, then
// the path parsers with each row's mount point.  The first byte steers the
// row filter; the file is an anonymous memory file reached through
// /proc/self/fd.

#include <cstdint>
#include <string>

#include "core/volume.h"
#include "volume/volume_internal.h"
#include "fuzz_mem_file.h"

namespace {

// Keeps, skips, stops or aborts by the row's fields, so that every verdict
// is met on some rows.
int SteeredFilter(VOLTAB_ROW *pRow, void *pArg) {
    const unsigned seed = *static_cast<const uint8_t *>(pArg);
    const unsigned mix = seed ^ static_cast<unsigned>(pRow->szDevPath[0]) ^ static_cast<unsigned>(pRow->location);
    switch (mix % 8) {
    case 1: return VOLTAB_FILTER_SKIP;
    case 2: return VOLTAB_FILTER_STOP;
    case 3: return seed & 0x80 ? VOLTAB_FILTER_ABORT : 0;
    default: return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const MemFile file;
    if (!file.Fill(data + 1, size - 1)) return 0;
    const std::string &path = file.path;

    uint8_t seed = data[0];
    const VOLTAB_FILTER steered = {SteeredFilter, &seed};
    VOLTAB_ROW *rows = nullptr;
    if (VolumeTableRead(path.c_str(), &rows, &steered) == 0) {
        for (const VOLTAB_ROW *row = rows; row; row = row->next) {
            int number, kind;
            VOL_ROOT root;
            BRENVolumePathParse(row->szMountPoint, &number, &kind);
            BRENVolumePathParseEx(row->szMountPoint, &root);
            BRENVolumePathParseEx(row->szDevPath, &root);
        }
        BRENVolumeTableRowListFree(rows);
    }

    int mask = seed & 0xF;
    const VOLTAB_FILTER located = {BRENVolumeTableLocationFilter, &mask};
    rows = nullptr;
    if (VolumeTableRead(path.c_str(), &rows, &located) == 0) BRENVolumeTableRowListFree(rows);
    return 0;
}
