#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

void CCCShutdownGuests() {
    CCC_LOG("%s:%d Start to shutdown guests before upgrading");
    if (!bren::ccc::ToolExists(CCC_GUEST_TOOL)) {
        CCC_LOG("%s:%d Failed to exec " CCC_GUEST_TOOL ", file not exist");
        return;
    }
    if (bren::ccc::RunTool(CCC_GUEST_TOOL, "-S") < 0) CCC_LOG("%s:%d Failed to shutdown guests before upgrading");
}
