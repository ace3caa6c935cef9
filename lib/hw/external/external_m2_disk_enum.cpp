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
#include "hw/sata.h"

using bren::external::SzListFree;

int BRENExternalM2DiskEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    try {
        std::vector<std::string> patterns;
        if (BLIBCSupportBlockM2Sata() != 1) patterns.push_back(bren::external::SataPattern());
        if (BLIBCSupportNvme() == 1) patterns.push_back(bren::external::NvmePattern());
        bren::Owner<SzList, SzListFree> pPatterns(bren::external::PatternList(patterns));
        bren::Owner<SzList, SzListFree> pFound(BLIBCSzListAlloc(1024));
        if (!pPatterns || !pFound) return -1;
        SzList *pWork = pFound.release();
        const int rc = BRENDiskPathGlobAndPortCheck(pPatterns.get(), nullptr, 0, &pWork);
        pFound.reset(pWork);
        if (rc != 0) {
            BLOG_ERR("BRENDiskPathGlobAndPortCheck fail!");
            return -1;
        }
        const bool pushed = bren::external::PushKept(pFound.get(), ppNames, [](const char *sz) {
            if (BRENNVMeCheckSupportNVMeSSD(sz)) return BRENNVMeDevIsU2Slot(sz) != 1;
            return BRENSataDevIsM2Card(sz) == 1;
        });
        if (!pushed) return -1;
        BLIBCSzListSort(*ppNames, BLIBC_SZLIST_ORDER_BYTE);
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
