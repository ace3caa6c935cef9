#include <new>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "external/external_internal.h"
#include "hw/disk.h"

int BRENExternalDiskPortEnum(int portType, SzList **ppNames) {
    if (portType == BREN_PORT_NONE || !ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    try {
        std::vector<std::string> patterns;
        if (!bren::external::PortPatterns(portType, &patterns)) {
            BLOG_ERR("disk port type doesn't exist");
            return -1;
        }
        bren::Owner<SzList, bren::external::SzListFree> pPatterns(bren::external::PatternList(patterns));
        if (!pPatterns) return -1;
        const int rgPortType[] = {portType};
        if (BRENDiskPathGlobAndPortCheck(pPatterns.get(), rgPortType, 1, ppNames) != 0) {
            BLOG_ERR("BRENDiskPathGlobAndPortCheck fail!");
            return -1;
        }
        BLIBCSzListSort(*ppNames, BLIBC_SZLIST_ORDER_BYTE);
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
