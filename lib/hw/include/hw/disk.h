// Disks: the per-disk record and the enumeration of all disks, the port type
// and container of a disk, its driver, vendor, model, temperature and
// running state, the adapter-card checks, and the per-disk attribute caches
// that the storage tool keeps under /run/brenstorage/disks.
#pragma once

#include <cstdint>

#include "core/list.h"

// Kind of attachment of a device.
enum : int {
    BREN_PORT_NONE = 0,
    BREN_PORT_INTERNAL = 1,
    BREN_PORT_ESATA = 2,
    BREN_PORT_EUNIT = 3,
    BREN_PORT_USB = 4,
    BREN_PORT_BOOT = 5,
    BREN_PORT_ISCSI = 6,
    BREN_PORT_CACHE = 7,
    BREN_PORT_USB_CLASS = 8,
    BREN_PORT_SDCARD = 9,
    BREN_PORT_BLOCKED = 10,
    BREN_PORT_SYSTEM = 11,
};

// Container bits: one per kind of housing.
enum : uint32_t {
    BREN_CONTAINER_CHASSIS = 0x1,
    BREN_CONTAINER_EBOX = 0x2,
    BREN_CONTAINER_USB = 0x4,
    BREN_CONTAINER_ESATA = 0x8,
    BREN_CONTAINER_CACHE = 0x20,
    BREN_CONTAINER_SYSTEM = 0x80,
};

struct BRENSmartAttrList;  // hw/smartctl.h

// Where a disk sits.
struct BRENDiskLocation {
    int32_t slot;       // counted from 1
    int32_t container;  // container bit, 1 when the port type has none
    int32_t unit;       // expansion-unit index, else 0
    int32_t partition;  // 0 for a whole disk
    int32_t pcieSlot;   // expansion slot of the carrying adapter card, else -1
};

struct BRENDiskInfo {
    BRENDiskLocation loc;
    char szName[16];   // sata1, sdb, nvme0n1
    char szPath[128];  // "/dev/" + szName
    char szModel[128];
    uint64_t size;     // bytes
    int32_t temperature;
    int32_t erasing;
    uint32_t logicalBlockSize;
};

struct BRENDiskInfoList {
    BRENDiskInfo *pInfo;
    BRENDiskInfoList *pNext;
};

// Enumeration filter: containers wanted.
struct BRENDiskEnumFilter {
    uint32_t containerMask;
};

// Hibernation options: the temperature of a sleeping disk is not read, so
// the enumeration never wakes it.
struct BRENDiskSleepPath {
    BRENDiskSleepPath *pNext;
    const char *szPath;
};
struct BRENDiskHibernationOpts {
    int32_t all;  // 1: every disk is asleep
    BRENDiskSleepPath *pEbox;
    BRENDiskSleepPath *pUsb;
};

#define SZF_ENUM_DETAIL_LIST "/tmp/enumlist_det"
#define BREN_ENUM_DETAIL_RECORD_SIZE 312
#define BREN_DISK_CACHE_DIR "/run/brenstorage/disks/"
#define BREN_DISK_ERASING_PID_FILE "/tmp/diskerasingpid"
#define BREN_DISK_STATUS_DEBUG_FILE "/tmp/.disk_status_debug"
#define BREN_STORAGE_TOOL "/usr/bren/sbin/brenstorage"
#define BREN_SG_RAW "/usr/bren/bin/sg_raw"
#define BREN_SG_SAT_IDENTIFY "/usr/bren/bin/sg_sat_identify"
#define BREN_ADAPTER_CARDS_DEFAULTS "/usr/bren/etc.defaults/adapter_cards.conf"
#define BREN_ADAPTER_CARDS_RUN "/run/adapter_cards.conf"
#define BREN_BIOS_DEVICE "/dev/brenbios"

// ---- record and enumeration ----
int BRENDiskInfoEnum(BRENDiskEnumFilter **ppFilter, BRENDiskInfoList **ppList);
int DiskInfoEnum(BRENDiskEnumFilter **ppFilter, BRENDiskInfoList **ppList);
int BRENDiskInfoEnumByPort(BRENDiskInfoList **ppList, int portType, const BRENDiskHibernationOpts *pOpts);
int BRENDiskInfoEnumSave(const BRENDiskHibernationOpts *pOpts);
void BRENDiskListPush(BRENDiskInfoList **ppList, BRENDiskInfo *pInfo);
int BRENDiskInfoListFilter(BRENDiskInfoList **ppList, int (*pfnDrop)(BRENDiskInfoList *pNode));
void BRENDiskInfoListFree(BRENDiskInfoList *pList);
void BRENDiskInfoFree(BRENDiskInfo *pInfo);
int BRENDiskPathParse(const char *szPath, BRENDiskLocation *pLoc);
int BRENDiskIndexGet(const char *szPath);
int BRENExternalDiskPortCheck(const char *szDevice);
int BRENDiskPathGlobAndPortCheck(const SzList *pPatterns, const int *rgPortType, int nPortType, SzList **ppOut);
int BRENExternalDiskPortEnum(int portType, SzList **ppNames);
int BRENExternalM2DiskEnum(SzList **ppNames);
int BRENExternalU2NVMeEnum(SzList **ppNames);
int BRENExternalInternalDiskEnum(SzList **ppNames);
int BRENExternalSystemDiskEnum(SzList **ppNames);

// ---- driver, port and adapter-card checks ----
int BRENExternalDiskPortCheckV2(const char *szPath);
int BRENDiskPortToContainer(int portType, int32_t *pContainer);
int BRENDiskContainerGet(const char *szDisk, int32_t *pContainer);
int BRENDiskIsMvSocDriver(const char *szDisk);
int BRENDiskIsMv1475Driver(const char *szDisk);
int BRENDiskVendorGet(const char *szDisk, char *szBuf, int cbBuf);
int BRENDiskIsRunning(const char *szDisk);
int BRENDiskCheckValid(const char *szPath);
int BRENExternalAdapterCardConf(const char *szCardModel, const char *szProtocol);
int BRENDiskInfoGet(const char *szDisk, BRENDiskInfo **ppInfo);
int BRENDiskInfoGetWithTemperature(const char *szDisk, BRENDiskInfo **ppInfo);
int BRENDiskPartitionNumRemove(const char *szPartPath, char *szDiskPath, int cbDiskPath);
int BRENDiskPartitionNumGet(const char *szPath, char *szName, int cbName);
int BRENDiskSctCmdSupport(const char *szPath);
int BRENDiskSctCmdSupportProbe(const char *szPath);
int BRENDiskIsSataDisk(const char *szDisk);
int BRENHostIsBigEndian();

// ---- model, vendor, temperature and attribute caches ----
// Attribute kinds of BRENDiskGetAttrStrFromCache.
enum : int {
    BREN_DISK_ATTR_MODEL = 0,
    BREN_DISK_ATTR_SERIAL = 1,
    BREN_DISK_ATTR_IS_BUNDLE_SSD = 2,
    BREN_DISK_ATTR_TYPE = 3,
};
// Protocols of BRENDiskScsiProtocolGet.
enum : int {
    BREN_DISK_PROTOCOL_ATA = 0,
    BREN_DISK_PROTOCOL_SAS = 2,
    BREN_DISK_PROTOCOL_NVME = 3,
};
int BRENDiskGetModel(const char *szPath, char *szBuf, int32_t cbBuf);
int BRENDiskGetModelFromCache(const char *szPath, char *szBuf, int32_t cbBuf);
int BRENDiskLocateHostGet(const char *szPath, char *szBuf, int32_t cbBuf, int32_t modelFallback);
int BRENDiskLocateHostNameGet(const char *szPath, char *szBuf, int32_t cbBuf, int32_t modelFallback);
int BRENDiskIsSecureErasing(const char *szPath);
int BRENDiskIsMaskSerial(const char *szPath);
int BRENDiskTemperatureGet(const char *szPath);
int BRENDiskSctTemperatureGet(const char *szPath);
int BRENDiskTemperatureCacheGet(const char *szName);
int BRENDiskGetAttrStrFromCache(const char *szPath, int kind, char *szBuf, int cbBuf);
int BRENDiskCacheIntGet(const char *szPath, const char *szAttr, int32_t *pValue);
int BRENDiskCacheLongLongGet(const char *szPath, const char *szAttr, int64_t *pValue);
int BRENDiskCacheStringGet(const char *szPath, const char *szAttr, char *szBuf, int cbBuf);
// Test overrides of "/tmp/.disk_status_debug", by the disk's serial number:
// 1 with the value, 0 without override, -1.
int BRENDiskStatusDebugGet(const char *szPath, const char *szKey, char *szBuf, int32_t cbBuf);
int BRENDiskStatusDebugTempGet(const char *szPath, int32_t *pValue);
int BRENDiskStatusDebugUncGet(const char *szPath, int32_t *pValue);
int BRENDiskStatusDebugLifeGet(const char *szPath, int32_t *pValue);
int BRENDiskStatusDebugCritGet(const char *szPath, int32_t *pValue);
int BRENDiskStatusDebugPercUsedGet(const char *szPath, int32_t *pValue);
int BRENDiskStatusDebugAdvCodeGet(const char *szPath, char *szBuf, int32_t cbBuf);
int BRENDiskStatusDebugSmartTestGet(const char *szPath, int32_t *pValue);
// The SMART attribute entries of the `smart_info` override as a new list in
// *ppList (null when there are none), released with BRENSmartAttrListFree.
int BRENDiskStatusDebugSmartInfoGet(const char *szPath, BRENSmartAttrList **ppList);
int BRENDiskIsBren(const char *szPath);
int BRENDiskIsSSD(const char *szPath);
int BRENDiskScsiProtocolGet(const char *szPath);
int BRENDiskSataDomCheck(const char *szPath);
int BRENDiskBundleBaseFilter(BRENDiskInfoList *pNode);
int BRENBiosOpen();
