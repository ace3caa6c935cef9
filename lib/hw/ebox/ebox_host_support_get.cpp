#include <fcntl.h>

#include "core/util.h"
#include "ebox/ebox_internal.h"

int BRENEBoxHostSupportGet() {
    // Only a positive answer is kept: the platform driver may come up later.
    static int supported = 0;
    if (supported) return 1;
    bren::UniqueFd fd(::open(bren::ebox::kBiosDevice, O_RDWR | O_CLOEXEC));
    if (!fd) return supported;
    return bren::ebox::BiosSupportAsk(fd.get(), &supported);
}
