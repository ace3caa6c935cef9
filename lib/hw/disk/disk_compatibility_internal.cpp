#include "disk/disk_compatibility_internal.h"

#include <json-c/json.h>
#include <regex.h>

#include <cctype>
#include <cstring>

#include "core/log.h"
#include "hw/disk_compatibility.h"

namespace bren::compat {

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

// Whether the matcher can compile szPattern within a bounded size.  A
// repetition directly after another one multiplies the compiled form, and
// a chain of them takes memory without bound; escapes and bracket
// expressions hold no operators.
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

}  // namespace

JsonRef::~JsonRef() {
    if (p) json_object_put(p);
}

json_object *ModelEntryFind(json_object *pInfo, const char *szModel) {
    json_object *pEntry = nullptr;
    if (json_object_object_get_ex(pInfo, szModel, &pEntry)) return pEntry;
    json_object_object_foreach(pInfo, key, val) {
        if (!PatternBounded(key)) {
            BLOG_ERR("Skip model pattern %.64s: too large to match", key);
            continue;
        }
        if (BRENRegexMatch(szModel, key, REG_EXTENDED | REG_ICASE, 0, 0) == 1) return val;
    }
    return nullptr;
}

int StatusFromDb(json_object *pInfo, const char *szModel, const char *szFirm, const char *szVersion, bool isBren) {
    json_object *pModel = ModelEntryFind(pInfo, szModel);
    if (!pModel) return BREN_DISK_COMPAT_UNVERIFIED;
    json_object *pFirm = nullptr;
    bool found = json_object_object_get_ex(pModel, szFirm, &pFirm);
    if (!found) {
        found = json_object_object_get_ex(pModel, "default", &pFirm);
        if (!found) BLOG_ERR("There's no default firmware for disk model info %s", json_object_to_json_string(pModel));
    }
    if (!found || !pFirm) {
        BLOG_ERR("Failed to get default time line for disk model %s firmware %s", szModel, szFirm);
        BLOG_ERR("Failed to get compatibility info");
        return BREN_DISK_COMPAT_NONE;
    }
    int32_t status = BREN_DISK_COMPAT_NONE;
    if (BRENDiskCompatibilityTimelineGet(pFirm, szVersion, &status) != 0) {
        BLOG_ERR("Failed to get compatibility info");
        return BREN_DISK_COMPAT_NONE;
    }
    if (status == BREN_DISK_COMPAT_NOT_SUPPORT && isBren) return BREN_DISK_COMPAT_BREN_NOT_SUPPORT;
    return status;
}

void UnitNumberCut(char *szName) {
    char *dash = std::strrchr(szName, '-');
    if (!dash || dash[1] == '\0') return;
    for (const char *p = dash + 1; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return;
    *dash = '\0';
}

}  // namespace bren::compat
