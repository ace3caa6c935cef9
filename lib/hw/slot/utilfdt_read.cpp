#include <fcntl.h>
#include <libfdt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw/slot.h"
#include "slot/bren_slot_internal.h"

namespace {

// The whole file, in a buffer that starts at 1024 bytes and doubles.  An
// allocation failure is told on standard error and, like a read error,
// gives NULL: a query about a slot must not end the upgrade that asked it.
char *ReadAll(int fd, size_t *pcb, bool *pAllocFailed) {
    size_t cap = 1024;
    size_t len = 0;
    char *buf = static_cast<char *>(std::malloc(cap));
    if (!buf) {
        std::fprintf(stderr, "FATAL ERROR: malloc() failed\n");
        *pAllocFailed = true;
        return nullptr;
    }
    for (;;) {
        if (len == cap) {
            char *grown = static_cast<char *>(std::realloc(buf, cap * 2));
            if (!grown) {
                std::fprintf(stderr, "FATAL ERROR: realloc() failed (len=%zd)\n", static_cast<ssize_t>(cap * 2));
                std::free(buf);
                *pAllocFailed = true;
                return nullptr;
            }
            buf = grown;
            cap *= 2;
        }
        const ssize_t n = ::read(fd, buf + len, cap - len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::free(buf);
            return nullptr;
        }
        if (n == 0) break;
        len += static_cast<size_t>(n);
    }
    *pcb = len;
    return buf;
}

void CannotOpen(const char *filename, const char *szWhy) {
    std::fprintf(stderr, "Couldn't open blob from '%s': %s\n", filename, szWhy);
}


}  // namespace

char *utilfdt_read(const char *filename) {
    if (!filename) return nullptr;
    const bool isStdin = std::strcmp(filename, "-") == 0;
    const int fd = isStdin ? 0 : ::open(filename, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        CannotOpen(filename, std::strerror(errno));
        return nullptr;
    }
    size_t cb = 0;
    bool allocFailed = false;
    char *buf = ReadAll(fd, &cb, &allocFailed);
    const int readErrno = errno;
    if (!isStdin) ::close(fd);
    if (!buf) {
        if (!allocFailed) CannotOpen(filename, std::strerror(readErrno));
        return nullptr;
    }
    // Every reader walks the tree with offsets taken from the blob itself: a
    // truncated or foreign file must never reach them.
    if (!bren::slot::BlobUsable(buf, cb)) {
        CannotOpen(filename, "not a valid device tree");
        std::free(buf);
        return nullptr;
    }
    return buf;
}
