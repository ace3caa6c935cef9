#include "hw/drive_bundle.h"

int BRENDriveBundleSsdDiskEnum(BRENDiskInfoList **ppList) {
    return BRENDriveBundleDiskEnum(ppList, BREN_DRIVE_BUNDLE_SSD);
}
