#include "core/file.h"
#include "ha/ha_package.h"
#include "ha/status.h"

int HAIsBinding() {
    if (BLIBCFileIsRegular(HA_STATE_PASSIVE_BINDING) == 1) return 1;
    if (BLIBCFileIsRegular(HA_STATUS_FILE) != 1) return 0;
    int progress = 0;
    if (HAGetBindingProgress(&progress) != 0) return 0;
    return progress != HA_BINDING_DONE ? 1 : 0;
}
