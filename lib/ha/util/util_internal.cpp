#include "util/util_internal.h"

#include "ha/util.h"

namespace bren::ha::util {

const LockRow kLockRows[kLockRowCount] = {
    {HA_LOCK_SPACE, "/tmp/ha/.ha.space.lock"},
    {HA_LOCK_HDINFOSET, "/tmp/ha/.ha.hdinfoset.lock"},
    {HA_LOCK_MDINFOSET, "/tmp/ha/.ha.mdinfoset.lock"},
    {HA_LOCK_IFINFOSET, "/tmp/ha/.ha.ifinfoset.lock"},
    {HA_LOCK_NODEINFOSET, "/tmp/ha/.ha.nodeinfoset.lock"},
    {HA_LOCK_UPGRADE, "/tmp/ha/.ha.upgrade.lock"},
    {HA_LOCK_BRENLOG_SEND, "/tmp/ha/.ha.brenlog.send.lock"},
    {HA_LOCK_SPACE_CHECK_TASK, "/tmp/ha/.ha.space.check.task.lock"},
    {HA_LOCK_LOAD_OVERVIEW, "/tmp/ha/.ha.load_overview.lock"},
    {HA_LOCK_LOAD_SPACE, "/tmp/ha/.ha.load_space.lock"},
    {HA_LOCK_CRM_OPERATION, "/tmp/ha/.ha.crm_operation.lock"},
    {HA_LOCK_DISK_INFO, "/tmp/ha/.ha.disk_info.lock"},
    {HA_LOCK_HB_OPERATION, "/tmp/ha/.ha.hb_operation.lock"},
    {HA_LOCK_USER_ACTION_IMPACT_CONF, "/tmp/ha/.ha.user_action_impact_conf.lock"},
    {HA_LOCK_HOTSPARE_CONF, "/tmp/ha/.ha.hotspare_conf.lock"},
    {HA_LOCK_SWITCHOVER_CHECK, "/tmp/ha/.ha.switchover.check.lock"},
};

}  // namespace bren::ha::util
