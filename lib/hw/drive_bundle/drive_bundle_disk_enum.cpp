#include "core/log.h"
#include "drive_bundle/drive_bundle_internal.h"
#include "hw/disk.h"
#include "hw/drive_bundle.h"

namespace {

int DropNotBundleSsd(BRENDiskInfoList *pNode) {
    return BRENDiskBundleBaseFilter(pNode) || bren::bundle::KindDrop(pNode, BREN_DRIVE_BUNDLE_SSD);
}
int DropNotBren(BRENDiskInfoList *pNode) {
    return BRENDiskBundleBaseFilter(pNode) || bren::bundle::KindDrop(pNode, BREN_DRIVE_BUNDLE_BREN);
}

}  // namespace

int BRENDriveBundleDiskEnum(BRENDiskInfoList **ppList, int kind) {
    if (!ppList) {
        BLOG_ERR("Invalid input arguments");
        return -1;
    }
    BRENDiskEnumFilter filter{BREN_CONTAINER_CHASSIS | BREN_CONTAINER_EBOX | BREN_CONTAINER_CACHE |
                              BREN_CONTAINER_SYSTEM};
    BRENDiskEnumFilter *pFilter = &filter;
    BRENDiskInfoList *pList = nullptr;
    const int n = BRENDiskInfoEnum(&pFilter, &pList);
    if (n < 0) {
        BLOG_ERR("Failed to enum all disk");
        return -1;
    }
    if (n == 0 || !pList) return 0;
    int (*pfnDrop)(BRENDiskInfoList *) = BRENDiskBundleBaseFilter;
    if (kind == BREN_DRIVE_BUNDLE_SSD) pfnDrop = DropNotBundleSsd;
    if (kind == BREN_DRIVE_BUNDLE_BREN) pfnDrop = DropNotBren;
    const int kept = BRENDiskInfoListFilter(&pList, pfnDrop);
    if (kept <= 0 || !pList) {
        BRENDiskInfoListFree(pList);
        return 0;
    }
    *ppList = pList;
    return kept;
}
