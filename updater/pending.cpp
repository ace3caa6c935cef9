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

