#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "core/error.h"
#include "core/proc.h"
#include "core/str.h"
#include "core/util.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/status.h"
#include "libcrm/libcrm_internal.h"

namespace bren::ha::crm {

void LocateLineRead(char *line, std::set<std::string> &hosts) {
    if (BLIBCStrTrim(line, nullptr, " \t\r\n") <= 0) return;
    const char *colon = std::strchr(line, ':');
    if (!colon) return;
    const size_t rest = std::strlen(colon);
    if (rest <= 2) return;
    const char *host = colon + 2;
    const std::string name(host, std::strcspn(host, " \t"));
    if (!name.empty()) hosts.insert(name);
}

}  // namespace bren::ha::crm

namespace {

// false when the tool could not tell.
bool Locate(const char *resource, std::set<std::string> &hosts) {
    FILE *fp = BLIBCPopen(HA_PKG_CRM_RESOURCE, "r", "--resource", resource, "--locate",
                          static_cast<const char *>(nullptr));
    if (!fp) return false;
    const int status = bren::ha::crm::ReadOutput(fp, [&](char *line) {
        bren::ha::crm::LocateLineRead(line, hosts);
        return true;
    });
    if (status < 0) return false;
    if (status == HA_CRM_NOT_RUNNING) {
        hosts.clear();
        return true;
    }
    return status == 0;
}

}  // namespace

int HACrmIsResourceOn(const char *szHost, const char *szResource) {
    if (!szResource) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    if (HAIsDaemonsAlive() != 1) return 0;
    try {
        std::set<std::string> hosts;
        if (!Locate(szResource, hosts)) {
            HA_LOG(ERROR, "libcrm", "Failed to get resource location of %s", szResource);
            return 0;
        }
        if (!szHost) return hosts.empty() ? 0 : 1;
        return hosts.count(szHost) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}
