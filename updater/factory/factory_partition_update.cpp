#include "core/log.h"
#include "factory/factory.h"

int FactoryPartitionUpdate(int *pfSpecial) {
    if (!pfSpecial) {
        BLOG_ERR("Error parameter");
        return 21;
    }
    *pfSpecial = 0;
    // Nothing to refresh: the factory partition is neither locked nor touched.
    FactoryUpgradeNeeded();
    return 0;
}
