#include "ha/util.h"
#include "util/util_internal.h"

int HALockTypeIndex(int type) {
    for (int i = 0; i < bren::ha::util::kLockRowCount; ++i) {
        if (bren::ha::util::kLockRows[i].type == type) return i;
    }
    return -1;
}
