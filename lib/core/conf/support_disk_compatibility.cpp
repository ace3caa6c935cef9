#include "core/conf.h"

int BLIBCSupportDiskCompatibility() {
    // Read once per process, whatever the read gives.
    static int s_read = 0;
    static int s_value = 0;
    if (!s_read) {
        s_read = 1;
        s_value = BLIBCConfKeyIsYes("support_disk_compatibility");
    }
    return s_value;
}
