#include "ha/ha.h"
#include "ha/libcrm.h"

int HACrmUnmanageIP() {
    HA_LOG(NOTICE, "libcrm", "HA crm unmanage IP");
    return HACrmSetIPManaged(0);
}
