#include "ha/ha.h"
#include "ha/libcrm.h"

int HACrmManageIP() {
    HA_LOG(NOTICE, "libcrm", "HA crm manage IP");
    return HACrmSetIPManaged(1);
}
