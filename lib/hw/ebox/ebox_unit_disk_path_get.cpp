#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "hw/ebox.h"

namespace {

// Appends part to szBuf (with "," between non-empty texts), cutting what
// does not fit cbBuf bytes with the NUL.
void AppendCut(char *szBuf, size_t cbBuf, const char *part) {
    size_t used = std::strlen(szBuf);
    auto put = [&](const char *text) {
        size_t n = std::strlen(text);
        if (used + 1 >= cbBuf) return;
        if (n > cbBuf - 1 - used) n = cbBuf - 1 - used;
        std::memcpy(szBuf + used, text, n);
        used += n;
        szBuf[used] = '\0';
    };
    if (used > 0 && part[0] != '\0') put(",");
    put(part);
}

}  // namespace

int BRENEBoxUnitDiskPathGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf || cbBuf <= 0) return 0;
    for (BRENEBoxHandle *chip = h->pNext; chip; chip = chip->pNext) {
        if (!chip->DiskPathGet) continue;
        const int count = chip->MaxDiskGet ? chip->MaxDiskGet(chip) : -1;
        char *part = count >= 1 ? static_cast<char *>(std::calloc(static_cast<size_t>(count), 32)) : nullptr;
        if (!part) {
            BLOG_ERR("Failed to alloc Buf");
            return 0;
        }
        if (!chip->DiskPathGet(chip, part, count * 32)) {
            BLOG_ERR("Failed to get disk path of Host %u", chip->hostIndex);
            std::free(part);
            return 0;
        }
        AppendCut(szBuf, static_cast<size_t>(cbBuf), part);
        std::free(part);
    }
    return 1;
}
