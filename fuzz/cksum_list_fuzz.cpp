// Feeds arbitrary bytes to the checksum-list reader as a directory's list.
// Each entry is "checked" by adding its recorded figures to the sums, so
// that the trailer's comparison is met without sampling or running the
// checksum tool; the same bytes are also read as the tool's output line.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/error.h"
#include "lib/cksum/cksum_internal.h"

namespace {

bool Number(const std::string &text, int64_t *n) {
    const char *end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, *n);
    return ec == std::errc() && stop == end;
}

int AddRecorded(const bren::cksum::Entry &e, bren::cksum::Sums *sums) {
    int64_t size, position, value;
    if (!Number(e.size, &size) || !Number(e.position, &position) || !Number(e.value, &value) || position < size)
        return BLIBC_ERR_CKSUM_MISMATCH;
    if (__builtin_add_overflow(sums->sizes, size, &sums->sizes) ||
        __builtin_add_overflow(sums->positions, position, &sums->positions) ||
        __builtin_add_overflow(sums->values, value, &sums->values)) {
        return BLIBC_ERR_CKSUM_MISMATCH;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // fmemopen refuses an empty buffer.
    if (size == 0) return 0;
    for (int fTrailerRequired = 0; fTrailerRequired < 2; ++fTrailerRequired) {
        FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "r");
        if (!fp) return 0;
        bren::cksum::ReadListStream(fp, fTrailerRequired, AddRecorded);
        std::fclose(fp);
    }
    FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!fp) return 0;
    bren::cksum::TmpMatchStream(fp, "4038775890", "1024");
    std::fclose(fp);
    return 0;
}
