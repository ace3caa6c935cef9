#include <cctype>
#include <cstdarg>
#include <cstdio>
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

namespace {

bool StartsWith(const char *s, const char *prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

void SetRoot(VOL_ROOT *pRoot, int kind, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void SetRoot(VOL_ROOT *pRoot, int kind, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(pRoot->szRoot, sizeof pRoot->szRoot, fmt, ap);
    va_end(ap);
    pRoot->kind = kind;
}

}  // namespace

// The patterns are tried in order; the first that matches gives the root.
// A share component is read into a bounded buffer: the path is outside
// input.
int BRENVolumePathParseEx(const char *szPath, VOL_ROOT *pRoot) {
    if (!szPath || !pRoot) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    int n = 0, a = 0, b = 0;
    char comp[128] = "";

    if (std::sscanf(szPath, "/volume%d.snap_%d/%*s", &n, &a) == 2) {
        SetRoot(pRoot, VOL_KIND_INTERNAL, "%s%d.snap_%d", "/volume", n, a);
        return 0;
    }
    if (std::sscanf(szPath, "/volume%d/%*s", &n) == 1) {
        SetRoot(pRoot, VOL_KIND_INTERNAL, "%s%d", "/volume", n);
        return 0;
    }
    if (std::sscanf(szPath, "/volumeGluster%d/%*s", &n) == 1) {
        SetRoot(pRoot, VOL_KIND_GLUSTER, "%s%d", "/volumeGluster", n);
        return 0;
    }
    if (std::sscanf(szPath, "/volumeX%d/%*s", &n) == 1) {
        SetRoot(pRoot, VOL_KIND_EUNIT, "%s%d", "/volumeX", n);
        return 0;
    }
    if (std::sscanf(szPath, "/volumeUSB%d/usbshare%d-%d/%*s", &n, &a, &b) == 3) {
        SetRoot(pRoot, VOL_KIND_USB, "%s%d/%s%d-%d", "/volumeUSB", n, "usbshare", a, b);
        return 0;
    }
    if (std::sscanf(szPath, "/volumeUSB%d/%127[^/]*/%*s", &n, comp) == 2 &&
        StartsWith(comp, "usbshare")) {
        SetRoot(pRoot, VOL_KIND_USB, "%s%d/%s", "/volumeUSB", n, comp);
        return 0;
    }
    if (std::sscanf(szPath, "/volumeSATA%d/satashare%d-%d/%*s", &n, &a, &b) == 3) {
        SetRoot(pRoot, VOL_KIND_SATA, "%s%d/%s%d-%d", "/volumeSATA", n, "satashare", a, b);
        return 0;
    }
    if (std::sscanf(szPath, "/volumeSATA%d/%127[^/]*/%*s", &n, comp) == 2 &&
        std::strcmp(comp, "satashare") == 0) {
        SetRoot(pRoot, VOL_KIND_SATA, "%s%d/%s", "/volumeSATA", n, "satashare");
        return 0;
    }
    const bool sataShare = StartsWith(szPath, "/volumeSATA/satashare");
    if (sataShare && std::sscanf(szPath, "/volumeSATA/satashare%d-%d/%*s", &a, &b) == 2) {
        SetRoot(pRoot, VOL_KIND_SATA, "%s/%s%d-%d", "/volumeSATA", "satashare", a, b);
        return 0;
    }
    if (sataShare) {
        SetRoot(pRoot, VOL_KIND_SATA, "%s/%s", "/volumeSATA", "satashare");
        return 0;
    }
    return -1;
}
