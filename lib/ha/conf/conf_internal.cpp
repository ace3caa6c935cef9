#include "conf/conf_internal.h"

#include <cerrno>
#include <cstring>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/util.h"

namespace bren::ha::conf {

namespace {

#define HA_CONF_FIELD(name) {#name, offsetof(HAConfInfo, name), sizeof(HAConfInfo::name)}
#define HA_CONF_ARRAY(name) {#name, offsetof(HAConfInfo, name), sizeof(HAConfInfo::name[0])}

const KeyField kKeys[HA_CONF_REAL_LAST + 1] = {
    HA_CONF_FIELD(drbd_if),
    HA_CONF_FIELD(drbd_if_origin),
    HA_CONF_FIELD(drbd_ip0),
    HA_CONF_FIELD(drbd_ip1),
    HA_CONF_FIELD(drbd_netmask),
    HA_CONF_FIELD(drbd_bond_mode_origin),
    HA_CONF_FIELD(drbd_mtu_origin),
    HA_CONF_FIELD(host0),
    HA_CONF_FIELD(host1),
    HA_CONF_FIELD(ip0),
    HA_CONF_FIELD(ip1),
    HA_CONF_FIELD(ping_serv_ip),
    HA_CONF_FIELD(corosync_key),
    HA_CONF_FIELD(ha_sn),
    HA_CONF_FIELD(ha_sn_custom),
    HA_CONF_FIELD(ha_model),
    HA_CONF_FIELD(ha_unique),
    HA_CONF_FIELD(ha_hostname),
    HA_CONF_FIELD(ha_if_main),
    HA_CONF_FIELD(ha_gateway),
    HA_CONF_FIELD(begin_time),
    HA_CONF_FIELD(is_hybrid),
    HA_CONF_FIELD(model_group),
    HA_CONF_FIELD(model0),
    HA_CONF_FIELD(model1),
    HA_CONF_FIELD(maxdisks0),
    HA_CONF_FIELD(maxdisks1),
    HA_CONF_FIELD(sn0),
    HA_CONF_FIELD(sn1),
    HA_CONF_FIELD(lan_num),
    HA_CONF_ARRAY(ha_if),
    HA_CONF_ARRAY(ha_ip),
    HA_CONF_ARRAY(ha_netmask),
    HA_CONF_ARRAY(ha_if_enabled),
    HA_CONF_ARRAY(ha_bond_if),
    HA_CONF_ARRAY(ha_bond_ip),
    HA_CONF_ARRAY(ha_bond_netmask),
    HA_CONF_ARRAY(ha_bond_if_enabled),
    HA_CONF_ARRAY(ha_mac_),
    HA_CONF_ARRAY(mac0_),
    HA_CONF_ARRAY(mac1_),
};

#undef HA_CONF_FIELD
#undef HA_CONF_ARRAY

}  // namespace

const KeyField &Key(int type) { return kKeys[type]; }

bool IsIndexed(int type) { return type > HA_CONF_PLAIN_LAST && type <= HA_CONF_REAL_LAST; }

bool IsCached(int type) { return type != HA_CONF_COROSYNC_KEY; }

void LogInvalid(int line) { HALogText(HA_PRIO_ERROR, "ERROR", "conf", line, "%s", std::strerror(EINVAL)); }

bool ResolveKey(int type, int index, int *pRealType, char *szKey) {
    if (!HAConfMapType(type, pRealType)) {
        HA_LOG(ERROR, "conf", "Failed to map conf type %d to real conf type", type);
        return false;
    }
    if (!HAConfKeyName(*pRealType, index, szKey)) {
        HA_LOG(ERROR, "conf", "Failed to get the key of conf type %d, idx %d", *pRealType, index);
        return false;
    }
    return true;
}

bool ValueFitsLine(const char *szValue) { return std::strpbrk(szValue, "\r\n") == nullptr; }

int InterfaceType(int kind, int field) {
    static const int kPlain[] = {HA_CONF_HA_IF, HA_CONF_HA_IP, HA_CONF_HA_NETMASK, HA_CONF_HA_IF_ENABLED};
    static const int kBond[] = {HA_CONF_HA_BOND_IF, HA_CONF_HA_BOND_IP, HA_CONF_HA_BOND_NETMASK,
                                HA_CONF_HA_BOND_IF_ENABLED};
    const bool bond = kind == HA_IF_BOND || kind == HA_IF_OVS_BOND;
    return bond ? kBond[field] : kPlain[field];
}

}  // namespace bren::ha::conf
