#include "disk/disk_internal.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/util.h"
#include "hw/disk.h"

namespace bren::disk {

const char *NameAfterSlash(const char *szPath) {
    const char *slash = std::strrchr(szPath, '/');
    return slash ? slash + 1 : szPath;
}

const char *NameAfterDev(const char *szPath) {
    return std::strncmp(szPath, "/dev/", 5) == 0 ? szPath + 5 : szPath;
}

bool ReadFirstLine(const char *szPath, std::string *pLine, int cbMax) {
    UniqueFile fp(std::fopen(szPath, "r"));
    if (!fp) return false;
    std::string buf(static_cast<size_t>(cbMax), '\0');
    if (!std::fgets(buf.data(), cbMax, fp.get())) return false;
    pLine->assign(buf.c_str());
    return true;
}

bool CacheFilePath(const char *szPath, const char *szAttr, std::string *pFile) {
    char szName[32];
    if (std::sscanf(szPath, "/dev/%31s", szName) != 1) return false;
    char szFile[1024];
    std::snprintf(szFile, sizeof szFile, "%s/%s/%s", BREN_DISK_CACHE_DIR, szName, szAttr);
    pFile->assign(szFile);
    return true;
}

}  // namespace bren::disk

#include <glob.h>
#include <syslog.h>

namespace bren::disk {

int ScsiHostDriverIs(const char *szDisk, const char *szDriverLine, const char *szSourceFile) {
    if (!szDisk) {
        syslog(LOG_ERR, "%s:%d Bad parameter", szSourceFile, __LINE__);
        return -1;
    }
    char szPattern[128];
    std::snprintf(szPattern, sizeof szPattern, "/sys/block/%s/device/../../scsi_host/host*/proc_name",
                  NameAfterSlash(szDisk));
    glob_t g{};
    ScopeExit freeGlob([&g] { globfree(&g); });
    if (glob(szPattern, 0, nullptr, &g) != 0 || g.gl_pathc == 0) {
        syslog(LOG_ERR, "%s:%d Can't get sata chip name from pattern %s", szSourceFile, __LINE__, szPattern);
        return -1;
    }
    for (size_t i = 0; i < g.gl_pathc; ++i) {
        UniqueFile fp(std::fopen(g.gl_pathv[i], "r"));
        if (!fp) {
            syslog(LOG_ERR, "%s:%d can't open %s", szSourceFile, __LINE__, g.gl_pathv[i]);
            continue;
        }
        char szLine[16] = "";
        if (!std::fgets(szLine, sizeof szLine, fp.get())) continue;
        // An empty line would match every driver.
        const size_t len = std::strlen(szLine);
        if (len > 0 && std::strncmp(szLine, szDriverLine, len) == 0) return 1;
    }
    return 0;
}

}  // namespace bren::disk

namespace bren::disk {

namespace {

// Real model patterns are a few dozen characters.
constexpr size_t kPatternMax = 1024;

// A repetition at p: "*", "+", "?" or an interval "{m}", "{m,}", "{m,n}";
// its length, or 0.
size_t RepetitionAt(const char *p) {
    if (*p == '*' || *p == '+' || *p == '?') return 1;
    if (*p != '{' || !std::isdigit(static_cast<unsigned char>(p[1]))) return 0;
    const char *end = std::strchr(p, '}');
    return end ? static_cast<size_t>(end - p) + 1 : 0;
}

}  // namespace

// A repetition directly after another one multiplies the compiled form, and
// a chain of them takes memory without bound.
bool PatternBounded(const char *szPattern) {
    if (std::strlen(szPattern) > kPatternMax) return false;
    bool afterRepetition = false;
    for (const char *p = szPattern; *p;) {
        if (const size_t n = RepetitionAt(p)) {
            if (afterRepetition) return false;
            afterRepetition = true;
            p += n;
            continue;
        }
        afterRepetition = false;
        if (*p == '\\') {
            p += p[1] ? 2 : 1;
        } else if (*p == '[') {
            // A "]" right after "[" or "[^" is a member, not the end.
            const char *q = p + 1;
            if (*q == '^') ++q;
            if (*q == ']') ++q;
            while (*q && *q != ']') {
                // "[:alpha:]", "[.x.]" and "[=e=]" end at their own "]".
                if (q[0] == '[' && (q[1] == ':' || q[1] == '.' || q[1] == '=')) {
                    const char close[] = {q[1], ']', '\0'};
                    const char *end = std::strstr(q + 2, close);
                    if (end) {
                        q = end + 2;
                        continue;
                    }
                }
                ++q;
            }
            p = *q ? q + 1 : q;
        } else {
            ++p;
        }
    }
    return true;
}

}  // namespace bren::disk
