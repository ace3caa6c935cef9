#include <new>
#include <string>
#include <vector>

#include "core/conf.h"
#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "external/external_internal.h"
#include "hw/disk.h"
#include "hw/nvme.h"

using bren::external::SzListFree;

int BRENExternalU2NVMeEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    if (BLIBCSupportNvme() != 1) return -1;
    try {
        bren::Owner<SzList, SzListFree> pFound(BLIBCSzListAlloc(1024));
        if (!pFound) {
            BLOG_ERR("unable to allocate pDisklList");
            return -1;
        }
        bren::Owner<SzList, SzListFree> pPatterns(bren::external::PatternList({bren::external::NvmePattern()}));
        if (!pPatterns) {
            BLOG_ERR("unable to allocate pListPatterns");
            return -1;
        }
        SzList *pWork = pFound.release();
        const int rc = BRENDiskPathGlobAndPortCheck(pPatterns.get(), nullptr, 0, &pWork);
        pFound.reset(pWork);
        if (rc != 0) {
            BLOG_ERR("BRENDiskPathGlobAndPortCheck fail!");
            return -1;
        }
        const bool pushed = bren::external::PushKept(pFound.get(), ppNames, [](const char *sz) {
            return !BRENNVMeCheckSupportNVMeSSD(sz) || BRENNVMeDevIsU2Slot(sz) == 1;
        });
        if (!pushed) return -1;
        BLIBCSzListSort(*ppNames, BLIBC_SZLIST_ORDER_BYTE);
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
