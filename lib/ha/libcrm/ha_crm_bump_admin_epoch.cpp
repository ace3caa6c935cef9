#include "core/proc.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"

int HACrmBumpAdminEpoch() {
    return BLIBCExec(HA_PKG_CIBADMIN, "--modify", "--xml-text", "<cib admin_epoch=\"admin_epoch++\"/>", nullptr);
}
