#include "conf/conf_internal.h"
#include "core/conf.h"

int BLIBCConfIsAliVks() {
    // Read once per process, whatever the read gives.
    static int s_read = 0;
    static int s_value = 0;
    if (!s_read) {
        s_read = 1;
        s_value = ConfDefaultsValueIs("ali_vks", 16, {"yes"});
    }
    return s_value;
}
