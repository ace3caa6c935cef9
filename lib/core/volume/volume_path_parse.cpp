#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/volume.h"

namespace {

struct Prefix {
    const char *text;
    int kind;
    bool digitsOnly;  // the next component must be a volume number
};

// Tested in this order: "/volume" is a prefix of all the others.
constexpr Prefix kPrefixes[] = {
    {"/volumeX", VOL_KIND_EUNIT, true},       {"/volumeUSB", VOL_KIND_USB, false},
    {"/volumeSATA", VOL_KIND_SATA, false},    {"/volumeGluster", VOL_KIND_GLUSTER, false},
    {"/volume", VOL_KIND_INTERNAL, true},
};

// Nothing but digits up to the end of the component; no digits at all is
// volume number 0, as atoi reads it.
bool NumberComponent(const char *s) {
    const char *p = s;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    return *p == '/' || *p == '\0';
}

}  // namespace

int BRENVolumePathParse(const char *szPath, int *pNumber, int *pKind) {
    if (!szPath || !pNumber || !pKind) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    for (const auto &prefix : kPrefixes) {
        const size_t len = std::strlen(prefix.text);
        if (std::strncmp(szPath, prefix.text, len) != 0) continue;
        const char *rest = szPath + len;
        if (prefix.digitsOnly && !NumberComponent(rest)) break;
        *pNumber = std::atoi(rest);
        *pKind = prefix.kind;
        return 1;
    }
    BLOG(LOG_DEBUG, "NOT supported volume path: %s", szPath);
    return 0;
}
