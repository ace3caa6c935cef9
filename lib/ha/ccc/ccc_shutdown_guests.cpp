#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

void CCCShutdownGuests() {
    BLOG_ERR("Start to shutdown guests before upgrading");
    if (!bren::ccc::ToolExists(CCC_GUEST_TOOL)) {
        BLOG_ERR("Failed to exec " CCC_GUEST_TOOL ", file not exist");
        return;
    }
    if (bren::ccc::RunTool(CCC_GUEST_TOOL, "-S") < 0) BLOG_ERR("Failed to shutdown guests before upgrading");
}
