#include "conf/conf_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/list.h"
#include "core/hash.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/internal.h"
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

CacheState CacheOpen(bren::UniqueFile *pFp) {
    pFp->reset(TrustedStateOpen(HA_CONF_CACHE));
    if (*pFp) return CacheState::Trusted;
    if (errno == ENOENT) return CacheState::Absent;
    if (::unlink(HA_CONF_CACHE) == 0 || errno == ENOENT) return CacheState::Absent;
    return CacheState::Stuck;
}

namespace {

std::string CacheLine(const char *szKey, const char *szValue, bool quoted) {
    return std::string(szKey) + (quoted ? "=\"" : "=") + szValue + (quoted ? "\"\n" : "\n");
}

// The lines of a trusted cache with the key's line replaced as the core
// writer does it: the first occurrence takes the new line, later ones go,
// and a key not there yet is added at the end.
bool MergedCache(FILE *fp, const char *szKey, const std::string &line, std::string *pOut) {
    char *buf = nullptr;
    size_t cap = 0;
    bool replaced = false;
    ssize_t n;
    while ((n = ::getline(&buf, &cap, fp)) >= 0) {
        std::string copy(buf, static_cast<size_t>(n));
        if (BLIBCFileLineKeyMatch(copy.data(), szKey)) {
            if (!replaced) *pOut += line;
            replaced = true;
            continue;
        }
        pOut->append(buf, static_cast<size_t>(n));
    }
    std::free(buf);
    if (std::ferror(fp)) return false;
    if (!replaced) {
        if (!pOut->empty() && pOut->back() != '\n') *pOut += '\n';
        *pOut += line;
    }
    return true;
}

bool WriteCache(const std::string &text) {
    // Readers trust only root's file that nobody else may write; the umask
    // must not make it unreadable to the rest of the system either.
    return bren::FileReplace(
               HA_CONF_CACHE,
               [&text](FILE *fp) { return std::fwrite(text.data(), 1, text.size(), fp) == text.size(); },
               {.setMode = true, .mode = 0644}) == bren::ReplaceStep::Done;
}

}  // namespace

int CacheSetKey(const char *szKey, const char *szValue, bool quoted) {
    try {
        bren::UniqueFile fp;
        const CacheState state = CacheOpen(&fp);
        if (state == CacheState::Stuck) return 0;
        const std::string line = CacheLine(szKey, szValue, quoted);
        std::string text;
        if (state == CacheState::Trusted) {
            if (!MergedCache(fp.get(), szKey, line, &text)) return -1;
        } else {
            text = line;
        }
        return WriteCache(text) ? 1 : -1;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

bool ReadKeyFrom(FILE *fp, const char *szKey, char *szValue) {
    if (!fp || !szKey || !szValue) {
        LogInvalid(__LINE__);
        return false;
    }
    SzList *pKeys = BLIBCSzListAlloc(1024);
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    bren::ScopeExit release([&] {
        BLIBCSzListFree(pKeys);
        BLIBCSzHashFree(pHash);
    });
    if (!pKeys || !pHash) {
        HA_LOG(ERROR, "conf", "%s", std::strerror(ENOMEM));
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return false;
    }
    if (BLIBCSzListPush(&pKeys, szKey) < 0) {
        HA_LOG(ERROR, "conf", "Failed to push key into list");
        return false;
    }
    // A missing key is an answer, not a failure to report.
    if (bren::FileGetKeysFrom(fp, pKeys, &pHash, "=") <= 0) return false;
    const char *value = BLIBCSzHashGetValue(pHash, szKey);
    if (!value) {
        HA_LOG(ERROR, "conf", "Failed to get value from hash");
        return false;
    }
    if (HASnprintf(szValue, HA_CONF_VALUE_MAX, "%s", value) < 0) {
        HA_LOG(ERROR, "conf", "%s", std::strerror(ENOBUFS));
        return false;
    }
    return true;
}

int ReadHostName(int type, char *szOut, size_t cbOut) {
    char value[HA_CONF_VALUE_MAX];
    if (HAConfGetValue(type, 0, value, sizeof value) != 0) return -1;
    // Anything else would let the file's author write into the queries,
    // the XML and the commands that name the host.
    if (!HostNameValid(value)) {
        if (value[0]) HA_LOG(ERROR, "conf", "Unusable host name in conf type %d", type);
        value[0] = '\0';
    }
    std::snprintf(szOut, cbOut, "%s", value);
    return 0;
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
