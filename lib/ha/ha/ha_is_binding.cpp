#include <cstdlib>

#include "core/file.h"
#include "ha/conf.h"
#include "ha/ha_package.h"
#include "ha/status.h"

int HAIsBinding() {
    if (BLIBCFileIsRegular(HA_STATE_PASSIVE_BINDING) == 1) return 1;
    if (BLIBCFileIsRegular(HA_STATUS_FILE) != 1) return 0;
    // A predicate: a status file without the key is a plain "no", not a
    // failure worth a log line as it is for HAGetBindingProgress.
    char value[HA_CONF_VALUE_MAX];
    if (BLIBCFileGetKeyValue(HA_STATUS_FILE, "BINDING", value, sizeof value, 0) <= 0) return 0;
    return std::strtol(value, nullptr, 10) != HA_BINDING_DONE ? 1 : 0;
}
