#include "hw/drive_bundle.h"

int BRENDriveBundleBrenDiskEnum(BRENDiskInfoList **ppList) {
    return BRENDriveBundleDiskEnum(ppList, BREN_DRIVE_BUNDLE_BREN);
}
