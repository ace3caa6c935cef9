#include "core/log.h"
#include "factory/factory.h"
#include "hw/system.h"

int FactoryUpgradeNeeded() {
    char szVersion[32] = "";
    if (BRENHwVersionGet(szVersion, sizeof szVersion) != 0) BLOG_ERR("Failed to get HW version");
    else BLOG_ERR("This model %s needs no factory upgrade", szVersion);
    // No model of this platform needs its factory partition refreshed.
    return 0;
}
