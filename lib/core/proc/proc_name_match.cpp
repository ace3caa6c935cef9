#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/proc.h"
#include "core/util.h"

namespace {

constexpr size_t kLineSize = 256;

// Reads the start of a /proc file as one line: NUL separators become blanks
// and the buffer always ends with a NUL.  false with the last error set.
bool ReadProcLine(const char *szPath, char (&buf)[kLineSize]) {
    std::memset(buf, 0, sizeof(buf));
    bren::UniqueFd fd(open(szPath, O_RDONLY | O_CLOEXEC));
    if (!fd) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return false;
    }
    ssize_t n = read(fd.get(), buf, sizeof(buf));
    if (n < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return false;
    }
    buf[sizeof(buf) - 1] = '\0';
    for (ssize_t i = 0; i + 1 < n; ++i) {
        if (buf[i] == '\0') buf[i] = ' ';
    }
    return true;
}

}  // namespace

int BLIBCProcNameMatch(pid_t pid, const char *szName) {
    if (!szName) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    char path[64];
    char line[kLineSize];
    std::snprintf(path, sizeof(path), "/proc/%u/cmdline", static_cast<unsigned int>(pid));
    if (!ReadProcLine(path, line)) return 0;
    if (std::strstr(line, szName)) return 1;
    // Kernel threads have an empty command line; their stat line names them.
    std::snprintf(path, sizeof(path), "/proc/%u/stat", static_cast<unsigned int>(pid));
    if (!ReadProcLine(path, line)) return 0;
    return std::strstr(line, szName) ? 1 : 0;
}
