#include <fcntl.h>

#include "core/util.h"
#include "ebox/ebox_internal.h"

int BRENEBoxHostSupportGet() {
    // Only a positive answer is kept: the platform driver may come up later.
    static int supported = 0;
    if (supported) return 1;
    bren::UniqueFd fd(::open(bren::ebox::kBiosDevice, O_RDWR | O_CLOEXEC));
    if (!fd) return supported;
    int value = 0;
    if (bren::ebox::gBiosSupportQuery(fd.get(), &value) != -1 && value != 0 && value != 3) supported = 1;
    return supported;
}
