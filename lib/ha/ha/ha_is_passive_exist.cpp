#include "ha/ha.h"
#include "ha/status.h"

int HAIsPassiveExist() {
    switch (HAGetPairStatus()) {
    case HA_PAIR_ONLINE:
    case HA_PAIR_PRESENT: return 1;
    case HA_PAIR_SINGLE: return 0;
    default: return -1;
    }
}
