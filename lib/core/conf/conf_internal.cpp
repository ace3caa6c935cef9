#include "conf/conf_internal.h"

#include <unistd.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/conf.h"
#include "core/file.h"

namespace {

bool Exists(const char *path) { return ::access(path, F_OK) == 0; }

}  // namespace

int ConfDefaultsValueIs(const char *szKey, size_t cbValue, std::initializer_list<const char *> words) {
    std::vector<char> value;
    try {
        value.assign(cbValue, '\0');
    } catch (const std::bad_alloc &) {
        return 0;
    }
    if (BLIBCFileGetKeyValue(kBrenInfoDefaults, szKey, value.data(), static_cast<int>(cbValue), 0) <= 0) {
        return 0;
    }
    for (const char *word : words) {
        if (std::strcmp(value.data(), word) == 0) return 1;
    }
    return 0;
}

int ConfMarkedKeyIsYes(const char *szYes, const char *szNo, const char *szFile, const char *szKey,
                       const char **pszUntouched) {
    *pszUntouched = nullptr;
    if (Exists(szYes)) return 1;
    if (Exists(szNo)) return 0;
    const int answer = BLIBCFileCheckKeyValue(szFile, szKey, "yes", 0) == 1 ? 1 : 0;
    // Created without following a planted link or blocking on a FIFO.
    const char *marker = answer ? szYes : szNo;
    if (BLIBCFileTouch(marker) != 0) *pszUntouched = marker;
    return answer;
}
