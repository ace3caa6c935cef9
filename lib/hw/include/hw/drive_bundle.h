// The maker's own drives and the bundle SSDs among the machine's disks, and
// a drive model's attributes from the drive attribute database.
#pragma once

#include <cstdint>

#include "hw/disk.h"

struct json_object;

#define BREN_DRIVE_ATTR_DB "/var/lib/drive_attribute/drive_attribute.db"
#define BREN_DRIVE_ATTR_DB_COPY "/tmp/drive_attribute.db"

// Kinds of BRENDriveBundleDiskEnum.
enum : int {
    BREN_DRIVE_BUNDLE_SSD = 1,
    BREN_DRIVE_BUNDLE_BREN = 3,
};

struct BRENDriveSmartAttr {
    int32_t id;
    unsigned long mask;
    int32_t shift;
};

struct BRENDriveAttribute {
    int32_t isBundle;
    int32_t bundleReserve1;
    int32_t badBlockCntThr;
    BRENDriveSmartAttr *pSmartAttrs;
    int32_t cSmartAttrs;
    int32_t avgEraseCount;
    int32_t powerOnHour;
    int32_t laterBadBlockCount;
};

int BRENDriveBundleDiskEnum(BRENDiskInfoList **ppList, int kind);
int BRENDriveBundleBrenDiskEnum(BRENDiskInfoList **ppList);
int BRENDriveBundleSsdDiskEnum(BRENDiskInfoList **ppList);
int BRENSsdBundleIsBundleSsd(const char *szDevice);
int BRENSsdBundleIsBundleSsdCompute(const char *szDevice);
int BRENDriveAttributeGet(const char *szDevice, BRENDriveAttribute **ppAttr);
void BRENDriveAttributeFree(BRENDriveAttribute *pAttr);
// The model's entry, owned by the caller (json_object_put).
int BRENDriveAttributeDbGet(const char *szDevice, json_object **ppEntry);
