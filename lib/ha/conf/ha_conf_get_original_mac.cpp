#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conf/conf_internal.h"
#include "core/util.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"

namespace {

int LiveMac(int index, char *szOut, int cbOut) {
    char name[IFNAMSIZ] = {};
    std::snprintf(name, sizeof name, "ovs_eth%u", static_cast<unsigned int>(index));
    bren::UniqueFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock) return -1;
    struct ifreq req = {};
    std::memcpy(req.ifr_name, name, sizeof name);
    if (::ioctl(sock.get(), SIOCGIFHWADDR, &req) != 0) {
        HA_LOG(ERROR, "conf", "Failed to get original mac: %s. %s", name, std::strerror(errno));
        return -1;
    }
    const auto *mac = reinterpret_cast<const unsigned char *>(req.ifr_hwaddr.sa_data);
    std::snprintf(szOut, static_cast<size_t>(cbOut), "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return 0;
}

}  // namespace

int HAConfGetOriginalMac(int index, char *szOut, int cbOut) {
    bren::ha::RaisedPriority raised;
    if (!szOut || cbOut <= 0) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (HAIsRunning() == 1) {
        // The pair moves addresses between servers; ha.conf keeps the one
        // this server's interface had.
        std::memset(szOut, 0, static_cast<size_t>(cbOut));
        if (HAConfGetValue(HA_CONF_HA_MAC, index, szOut, cbOut) == 0) return 0;
    } else {
        HA_LOG(INFO, "conf", "HA is not running");
    }
    return LiveMac(index, szOut, cbOut);
}
