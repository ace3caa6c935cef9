#include <strings.h>

#include "core/conf.h"
#include "core/file.h"

int BLIBCConfKeyIsYes(const char *szKey) {
    if (!szKey) return 0;
    // Room for "yes" in any case and one letter more: a longer value does
    // not fit and is no yes.
    char value[5] = {};
    if (BLIBCFileGetKeyValue(kBrenInfoDefaults, szKey, value, sizeof value, 0) <= 0) return 0;
    return strcasecmp(value, "yes") == 0 ? 1 : 0;
}
