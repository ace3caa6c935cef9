// Operations whose steps have not landed in this tree yet.  Each one fails
// loudly, so that a run that reaches it ends as a failure and never as a
// reported success.  An operation leaves this file when it is built.
#include <cerrno>

#include "analysis/analysis.h"
#include "boot/boot.h"
#include "closing/closing.h"
#include "core/log.h"
#include "factory/factory.h"
#include "ha/ccc.h"
#include "hook/hook.h"
#include "hw/boot_lock.h"
#include "hw/system.h"
#include "place/place.h"
#include "precheck/precheck.h"

#define PENDING(fail)                                                     \
    do {                                                                  \
        BLOG_ERR("%s is not available in this build of updater", __func__); \
        errno = ENOSYS;                                                   \
        return fail;                                                      \
    } while (0)

int BootFileRemove(const char *) { PENDING(-1); }
int BRENRedBootUpdCheckAndApply(int) { PENDING(-1); }
int BRENBootInitPatch(BootFileEntry *, int) { PENDING(-1); }
int BootImagesBackup(BootFileEntry *, int) { PENDING(-1); }
int BootImagesInstall(BootFileEntry *, int, int) { PENDING(-1); }
int BootImagesRestore(BootFileEntry *, int) { PENDING(-1); }
int BRENBootVerifyPatch(const char *) { PENDING(-1); }
int FactoryBootFilesUpdate() { PENDING(-1); }

int FactoryPartitionUpdate(int *) { PENDING(-1); }
int BiosUpdate() { PENDING(-1); }

int UpgradePreCheck() { PENDING(-1); }
int HookRun(int) { PENDING(-1); }
