#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/internal.h"
#include "ha/util.h"
#include "util/util_internal.h"

bool bren::ha::util::OriginalHostnameRead(FILE *fp, char *szBuf) {
    char line[HA_HOSTNAME_MAX] = {};
    if (!std::fgets(line, sizeof line, fp)) return false;
    // The line end is no part of the name that callers compare with the
    // host names of ha.conf.
    line[std::strcspn(line, "\n")] = '\0';
    if (!line[0]) return false;
    std::memcpy(szBuf, line, sizeof line);
    return true;
}

int HAGetOriginalHostname(char *szBuf) {
    if (!szBuf) {
        HA_LOG(ERROR, "util", "Bad parameter.");
        return -1;
    }
    // Anyone may leave a file under the /tmp name: only root's own counts.
    bren::UniqueFile fp(bren::ha::TrustedStateOpen(HA_STATE_HOSTNAME_ORIGINAL_TMP));
    if (!fp) fp.reset(std::fopen(HA_STATE_HOSTNAME_ORIGINAL, "r"));
    if (fp && bren::ha::util::OriginalHostnameRead(fp.get(), szBuf)) return 1;
    const int r = HANetLnxGetHostname(szBuf);
    if (r != 1) HA_LOG(ERROR, "util", "Failed to get hostname." BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
    return r;
}
