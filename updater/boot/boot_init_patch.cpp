#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "boot/boot.h"
#include "core/log.h"

int BRENBootInitPatch(BootFileEntry *rgEntry, int cEntry) {
    if (!rgEntry || cEntry < 0) return -1;
    for (int i = 0; i < cEntry; ++i) {
        BootFileEntry &e = rgEntry[i];
        struct stat st;
        if (::access(e.szPatchName, F_OK) != 0) {
            e.fPresent = 0;
            if (e.fRequired) {
                BLOG_ERR("Lake of %s for upgrade", e.szPatchName);
                return -1;
            }
            char szOnBoot[512];
            std::snprintf(szOnBoot, sizeof szOnBoot, "%s/%s", BOOT_MOUNT_POINT, e.szPatchName);
            if (::stat(szOnBoot, &st) == 0) {
                e.cbSize = 512ULL * static_cast<uint64_t>(st.st_blocks);
            } else if (errno == ENOENT) {
                e.cbSize = 0;
            } else {
                BLOG_ERR("Failed to stat file %s", szOnBoot);
                return -1;
            }
            continue;
        }
        if (::stat(e.szPatchName, &st) != 0) {
            syslog(LOG_ERR, "%s(%d): failed to stat file %s", __func__, __LINE__, e.szPatchName);
            return -1;
        }
        e.fPresent = 1;
        e.cbSize = 512ULL * static_cast<uint64_t>(st.st_blocks);
    }
    return 0;
}
