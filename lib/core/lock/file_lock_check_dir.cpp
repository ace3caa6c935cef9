#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/lock.h"
#include "core/log.h"
#include "core/util.h"

int BLIBCFileLockCheckDir(void) {
    for (BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit != 0; ++row) {
        struct stat st;
        if (stat(row->path, &st) == 0 && S_ISREG(st.st_mode)) continue;
        // Root creates these: a planted symlink or FIFO is refused, never
        // followed or waited on.
        bren::UniqueFd fd(bren::OpenRegularNoFollow(row->path, O_WRONLY | O_CREAT, 0444));
        if (!fd) {
            BLIBC_SET_ERR(BLIBC_ERR_OPEN);
            return -1;
        }
        if (fchmod(fd.get(), 0444) != 0) BLOG_ERR("fchmod failed, %m");
    }
    return 0;
}
