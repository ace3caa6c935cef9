// The HA pair's settings in ha.conf: the conf types that name its keys,
// the virtual types for this server and the other one, the cache of read
// values, and the readers and writers.
#pragma once

#include "core/hash.h"

// Every reader falls back to the master and every writer writes it.
#define HA_CONF_MASTER "/usr/bren/etc/packages/HighAvailability/ha.conf"
// Values read from the master, filled on demand; never corosync_key.
#define HA_CONF_CACHE "/tmp/.ha.conf"
// The line format of the writers.
#define HA_CONF_LINE_FORMAT "%s=\"%s\"\n"

// Conf types: 0..29 plain keys, 30..40 keys with an index 0..11.
enum : int {
    HA_CONF_DRBD_IF = 0,
    HA_CONF_DRBD_IF_ORIGIN = 1,
    HA_CONF_DRBD_IP0 = 2,
    HA_CONF_DRBD_IP1 = 3,
    HA_CONF_DRBD_NETMASK = 4,
    HA_CONF_DRBD_BOND_MODE_ORIGIN = 5,
    HA_CONF_DRBD_MTU_ORIGIN = 6,
    HA_CONF_HOST0 = 7,
    HA_CONF_HOST1 = 8,
    HA_CONF_IP0 = 9,
    HA_CONF_IP1 = 10,
    HA_CONF_PING_SERV_IP = 11,
    HA_CONF_COROSYNC_KEY = 12,
    HA_CONF_HA_SN = 13,
    HA_CONF_HA_SN_CUSTOM = 14,
    HA_CONF_HA_MODEL = 15,
    HA_CONF_HA_UNIQUE = 16,
    HA_CONF_HA_HOSTNAME = 17,
    HA_CONF_HA_IF_MAIN = 18,
    HA_CONF_HA_GATEWAY = 19,
    HA_CONF_BEGIN_TIME = 20,
    HA_CONF_IS_HYBRID = 21,
    HA_CONF_MODEL_GROUP = 22,
    HA_CONF_MODEL0 = 23,
    HA_CONF_MODEL1 = 24,
    HA_CONF_MAXDISKS0 = 25,
    HA_CONF_MAXDISKS1 = 26,
    HA_CONF_SN0 = 27,
    HA_CONF_SN1 = 28,
    HA_CONF_LAN_NUM = 29,
    HA_CONF_HA_IF = 30,
    HA_CONF_HA_IP = 31,
    HA_CONF_HA_NETMASK = 32,
    HA_CONF_HA_IF_ENABLED = 33,
    HA_CONF_HA_BOND_IF = 34,
    HA_CONF_HA_BOND_IP = 35,
    HA_CONF_HA_BOND_NETMASK = 36,
    HA_CONF_HA_BOND_IF_ENABLED = 37,
    HA_CONF_HA_MAC = 38,
    HA_CONF_MAC0 = 39,
    HA_CONF_MAC1 = 40,
    // Virtual types, resolved through the host direction.
    HA_CONF_LOCAL_DRBD_IP = 41,
    HA_CONF_REMOTE_DRBD_IP = 42,
    HA_CONF_LOCAL_HOST = 43,
    HA_CONF_REMOTE_HOST = 44,
    HA_CONF_LOCAL_IP = 45,
    HA_CONF_REMOTE_IP = 46,
    HA_CONF_LOCAL_MAC = 47,
    HA_CONF_REMOTE_MAC = 48,
    // What HAConfNodeType gives for no node; no operation accepts it.
    HA_CONF_NONE = 49,
};
constexpr int HA_CONF_PLAIN_LAST = HA_CONF_LAN_NUM;
constexpr int HA_CONF_REAL_LAST = HA_CONF_MAC1;
constexpr int HA_CONF_VIRTUAL_LAST = HA_CONF_REMOTE_MAC;
// Indexes of the indexed types, and the cluster interfaces.
constexpr int HA_CONF_IF_COUNT = 12;
// A key is built into a buffer of this size; HAConfReadKey's value buffer.
constexpr int HA_CONF_KEY_MAX = 32;
constexpr int HA_CONF_VALUE_MAX = 1024;

// Node types, shared by the node status and the cluster commands.
enum : int {
    HA_NODE_NONE = 0,
    HA_NODE_LOCAL = 1,   // this server
    HA_NODE_REMOTE = 2,  // the other server
    HA_NODE_HOST0 = 3,   // host0 of ha.conf
    HA_NODE_HOST1 = 4,   // host1
};

// HAConfGetIfValue fields.
enum : int {
    HA_CONF_IF_FIELD_NAME = 0,
    HA_CONF_IF_FIELD_IP = 1,
    HA_CONF_IF_FIELD_NETMASK = 2,
    HA_CONF_IF_FIELD_ENABLED = 3,
};

// The whole configuration; every field is a zero-terminated text of the
// key's width.  "true"/"false" for is_hybrid and the enabled flags.
struct HAConfInfo {
    char drbd_if[16];
    char drbd_if_origin[16];
    char drbd_ip0[20];
    char drbd_ip1[20];
    char drbd_netmask[20];
    char drbd_bond_mode_origin[2];
    char drbd_mtu_origin[6];
    char host0[64];
    char host1[64];
    char ip0[20];
    char ip1[20];
    char ping_serv_ip[20];
    char corosync_key[10];
    char ha_sn[36];
    char ha_sn_custom[32];
    char ha_model[16];
    char ha_unique[64];
    char ha_hostname[64];
    char ha_if_main[16];
    char ha_gateway[20];
    char ha_if[HA_CONF_IF_COUNT][16];
    char ha_ip[HA_CONF_IF_COUNT][20];
    char ha_netmask[HA_CONF_IF_COUNT][20];
    char ha_if_enabled[HA_CONF_IF_COUNT][8];
    char ha_bond_if[HA_CONF_IF_COUNT][16];
    char ha_bond_ip[HA_CONF_IF_COUNT][20];
    char ha_bond_netmask[HA_CONF_IF_COUNT][20];
    char ha_bond_if_enabled[HA_CONF_IF_COUNT][8];
    char ha_mac_[HA_CONF_IF_COUNT][18];
    char mac0_[HA_CONF_IF_COUNT][18];
    char mac1_[HA_CONF_IF_COUNT][18];
    char begin_time[32];
    char is_hybrid[8];
    char model_group[16];
    char model0[64];
    char model1[64];
    char maxdisks0[4];
    char maxdisks1[4];
    char sn0[16];
    char sn1[16];
    char lan_num[8];
};

// The key of a conf type 0..40 into a 32-byte buffer; true when built.
bool HAConfKeyName(int type, int index, char *szKey);
// HA_CONF_LOCAL_HOST, HA_CONF_REMOTE_HOST, HA_CONF_HOST0, HA_CONF_HOST1,
// or HA_CONF_NONE.
int HAConfNodeType(int nodeType);
// Types 0..40 as they are, virtual types through the host direction.
bool HAConfMapType(int type, int *pRealType);
// 0 when this machine is host0, 1 when not, -1 on failure.
int HAConfGetHostDirection();
// One key of one file into a 1024-byte buffer; false when absent.
bool HAConfReadKey(const char *szFile, const char *szKey, char *szValue);

// One value, through the cache; cut to the buffer.  0 or -1.
int HAConfGetValue(int type, int index, char *szOut, int cbOut);
// Writes the master and, for cached types, the cache.  0 or -1.
int HAConfSetValue(int type, int index, const char *szValue);
// Every key of the master into the record: 0 when at least one was found.
int HAConfLoad(HAConfInfo *pInfo);
// Every key but corosync_key into the master.  0 or -1.
int HAConfSave(const HAConfInfo *pInfo);
// The package's copy over the master, or every value of the master blanked.
int HAConfRestore();
// Stages one key in *ppHash.  0 or -1.
int HAConfHashSet(SzHash **ppHash, int type, const char *szValue, int index);
// Writes the staged keys into the master and drops the cache; the caller
// still owns and frees the hash.  0 or -1.
int HAConfHashCommit(SzHash *pHash);
// Forgets the other server: is_hybrid, its host name, address and MACs.
int HAConfCleanRemote();

int HAConfGetHeartbeatIf(char *szOut, int cbOut);
int HAConfGetHAHostname(char *szOut, int cbOut);
int HAConfSetHAHostname(const char *szName);
// Local (non-zero) or remote host name from ha.conf while HA runs, this
// machine's short host name while it does not.  cbOut at least 64.
int HAConfGetHostname(char *szOut, int cbOut, int local);
int HAConfGetIfMain(char *szOut, int cbOut);
int HAConfGetIfValue(int field, const char *szIf, char *szOut, int cbOut);
int HAConfGetIfAddress(const char *szIf, char *szIp, int cbIp, char *szNetmask, int cbNetmask, int *pEnabled);
// Stores an interface (enable 1: name, address and netmask too) and
// restarts the cluster address.
int HAConfSetIf(const char *szIf, const char *szIp, const char *szNetmask, int enable);
// The MAC of cluster interface index from ha.conf while HA runs, else the
// live address of "ovs_eth<index>".
int HAConfGetOriginalMac(int index, char *szOut, int cbOut);
