#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/cksum.h"
#include "core/error.h"
#include "core/util.h"

namespace {

// Fixed samples of entries that have no bytes to read.
struct FixedSample {
    int64_t offset;
    int64_t value;
};
constexpr FixedSample kBlockDevice = {117, 2552};
constexpr FixedSample kCharDevice = {130, 1814};
constexpr FixedSample kFifo = {51, 1824};
constexpr int64_t kEmptyValue = 2767;

int Store(int64_t size, int64_t offset, int64_t value, int64_t *pOffset, int64_t *pValue, int64_t *pSize) {
    *pSize = size;
    *pOffset = offset;
    *pValue = value;
    return 0;
}

}  // namespace

int BLIBCFileStatSize(const char *szPath, int64_t *pOffset, int64_t *pValue, int64_t *pSize) {
    if (!pOffset || !pValue || !pSize) return BLIBC_ERR_BAD_PARAM;
    struct stat st;
    if (!szPath || ::lstat(szPath, &st) != 0) return BLIBC_ERR_STAT;

    if (S_ISBLK(st.st_mode)) return Store(0, kBlockDevice.offset, kBlockDevice.value, pOffset, pValue, pSize);
    if (S_ISCHR(st.st_mode)) return Store(0, kCharDevice.offset, kCharDevice.value, pOffset, pValue, pSize);
    if (S_ISFIFO(st.st_mode)) return Store(0, kFifo.offset, kFifo.value, pOffset, pValue, pSize);
    const int64_t size = st.st_size;
    if (size == 0) return Store(0, 0, kEmptyValue, pOffset, pValue, pSize);

    int64_t offset;
    if (*pOffset < 0) {
        offset = ::random() % size;
    } else {
        // A recorded sample position is the size plus the offset.
        offset = *pOffset - size;
        if (offset < 0) return BLIBC_ERR_SAMPLE_POS;
    }
    if (S_ISLNK(st.st_mode)) return Store(size, offset, offset, pOffset, pValue, pSize);

    bren::UniqueFd fd(::open(szPath, O_RDONLY | O_CLOEXEC));
    if (!fd) return BLIBC_ERR_OPEN;
    if (offset + 3 >= size) {
        if (offset > 3) offset -= 4;
        else offset = size < 4 ? 0 : size - 4;
    }
    if (::lseek(fd.get(), offset, SEEK_SET) < 0) return BLIBC_ERR_SEEK;
    unsigned char bytes[4] = {0, 0, 0, 0};
    const ssize_t want = size < 4 ? static_cast<ssize_t>(size) : 4;
    if (::read(fd.get(), bytes, static_cast<size_t>(want)) != want) return BLIBC_ERR_READ;
    return Store(size, offset, int64_t{bytes[0]} + bytes[1] + bytes[2] + bytes[3], pOffset, pValue, pSize);
}
