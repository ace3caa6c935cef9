#include "core/conf.h"

int BLIBCConfSupportRaid() {
    // Read once per process, whatever the read gives.
    static int s_read = 0;
    static int s_value = 0;
    if (!s_read) {
        s_read = 1;
        s_value = BLIBCConfKeyIsYes("supportraid");
    }
    return s_value;
}
