#include <cctype>
#include <climits>
#include <cstdio>

#include "core/proc.h"
#include "core/util.h"

namespace {

// The number at the start of the stream as "%u" reads it, except that a
// value outside the unsigned range or a sign is no number: a wrapped value
// would let a corrupt pid file name another process.
unsigned int ReadUInt(FILE *fp) {
    int c;
    do {
        c = std::getc(fp);
    } while (c != EOF && std::isspace(c));
    if (c == '+') c = std::getc(fp);
    unsigned long long value = 0;
    bool digits = false;
    for (; c != EOF && std::isdigit(c); c = std::getc(fp)) {
        digits = true;
        value = value * 10 + static_cast<unsigned int>(c - '0');
        if (value > UINT_MAX) return 0;
    }
    return digits ? static_cast<unsigned int>(value) : 0;
}

}  // namespace

int BLIBCFileGetUInt(const char *szPath) {
    if (!szPath) return -1;
    bren::UniqueFile fp(std::fopen(szPath, "r"));
    if (!fp) return -1;
    return static_cast<int>(ReadUInt(fp.get()));
}
