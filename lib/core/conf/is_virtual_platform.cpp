#include "conf/conf_internal.h"
#include "core/conf.h"

int BLIBCIsVirtualPlatform() {
    static int s_read = 0;
    static int s_value = 0;
    if (!s_read) {
        s_read = 1;
        s_value = ConfDefaultsValueIs("brenbios", 16, {"kvmx64", "nextkvmx64", "kvmcloud"});
    }
    return s_value;
}
