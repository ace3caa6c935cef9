#include <cstdio>

#include "core/log.h"
#include "core/util.h"
#include "disk/disk_enum_internal.h"
#include "hw/disk.h"

namespace {

constexpr char kTmp[] = SZF_ENUM_DETAIL_LIST ".tmp";

constexpr int kSaveOrder[] = {BREN_PORT_INTERNAL, BREN_PORT_EUNIT, BREN_PORT_CACHE,
                              BREN_PORT_SYSTEM,   BREN_PORT_USB,   BREN_PORT_ESATA};

bool WriteRecords(int fd, const BRENDiskInfoList *pList) {
    for (; pList && pList->pInfo; pList = pList->pNext) {
        unsigned char record[BREN_ENUM_DETAIL_RECORD_SIZE];
        bren::disk::EnumRecordEncode(*pList->pInfo, record);
        if (!bren::WriteAll(fd, record, sizeof record)) return false;
    }
    return true;
}

}  // namespace

int BRENDiskInfoEnumSave(const BRENDiskHibernationOpts *pOpts) {
    BRENDiskInfoList *pList = nullptr;
    bren::ScopeExit release([&pList] { BRENDiskInfoListFree(pList); });
    int total = 0;
    for (int portType : kSaveOrder) {
        const int n = BRENDiskInfoEnumByPort(&pList, portType, pOpts);
        if (n < 0) return -1;
        total += n;
    }
    // Readers trust whatever complete file they find, so the cache is only
    // ever replaced whole, and never written through a planted link.
    const bren::ReplaceStep step = bren::FileReplace(
        SZF_ENUM_DETAIL_LIST, [pList](FILE *fp) { return WriteRecords(fileno(fp), pList); }, {}, {.szName = kTmp});
    if (step == bren::ReplaceStep::Create) {
        BLOG_ERR("fail to save enumlist, device is busy....\n");
        return total;
    }
    if (step == bren::ReplaceStep::Rename) {
        BLOG_WARN("Failed to rename %s into %s.", kTmp, SZF_ENUM_DETAIL_LIST);
    } else if (step != bren::ReplaceStep::Done) {
        BLOG_ERR("fail to save enumlist, device is busy....\n");
        return -1;
    }
    return 0;
}
