#include <fcntl.h>
#include <unistd.h>

#include "closing/closing.h"
#include "core/log.h"
#include "core/util.h"

int RootFsFlush() {
    bren::UniqueFd root(::open("/", O_RDONLY | O_CLOEXEC));
    if (!root) {
        BLOG_ERR("Open failed: %m");
        return -1;
    }
    if (::syncfs(root.get()) != 0) {
        BLOG_ERR("Failed syncfs: %m");
        return -1;
    }
    return 0;
}
