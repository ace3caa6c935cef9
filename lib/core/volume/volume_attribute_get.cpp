#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>

#include "core/error.h"
#include "core/log.h"
#include "core/volume.h"

int BRENVolumeAttributeGet(const char *szPath, int *pAttr) {
    if (!szPath || !pAttr) {
        BLOG_ERR("Bad Parameter.");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    VOL_ROOT root;
    if (BRENVolumePathParseEx(szPath, &root) != 0) return -1;
    *pAttr = 1;
    if (root.kind != VOL_KIND_INTERNAL && root.kind != VOL_KIND_EUNIT) {
        BLOG_INFO("Device location[%d] of path[%s] is not internal, so it wouldn't check volume "
                  "attribute on it",
                  root.kind, root.szRoot);
        return 0;
    }
    char value[1024] = {};
    const ssize_t len = getxattr(root.szRoot, "user.bren.vol.attr", value, sizeof value);
    if (len < 0) {
        if (errno != ENODATA) {
            BLOG_INFO("Failed to get xattr[%s] on path[%s], errno:[%d]", "user.bren.vol.attr",
                      root.szRoot, errno);
        }
        return 0;
    }
    if (len == 0) return 0;
    // The storage service stores the number with its terminating zero.
    value[len - 1] = '\0';
    if (std::sscanf(value, "%d", pAttr) != 1) {
        BLOG_ERR("Failed to read formatted data from string, errno:[%d], szValue:[%s]", errno,
                 value);
        return -1;
    }
    return 0;
}
