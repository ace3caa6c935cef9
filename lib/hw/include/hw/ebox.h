// Expansion units: disk enclosures attached through SATA port multipliers.
// Every port-multiplier host is reached through a handle whose operation
// table is filled for its chip family (3xxx: chips 3726/3826; 9705) and
// unit model; a unit handle forwards to the chain of chip handles of one
// unit.  Hardware access of one host is serialised across all programs of
// the system by a System V semaphore per host.
#pragma once

#include <cstdint>

#include "core/list.h"

struct BRENEBoxHandle;

// IPC key of a host's semaphore set: this base plus the SCSI host number.
enum : uint32_t { BRENEBOX_SEM_KEY_BASE = 0x10953726u };

struct BRENEBoxHandle {
    char szGpioPath[4096];  // host directory + "bren_pm_gpio"
    char szInfoPath[4096];  // host directory + "bren_pm_info"
    uint32_t hostIndex;
    int32_t Semid;          // negative: not obtained yet
    BRENEBoxHandle *pNext;  // unit: first chip; chip: next chip of the unit

    uint32_t (*GpioIndexMap)(BRENEBoxHandle *h, uint32_t selector);
    uint32_t (*GpioValueMap)(BRENEBoxHandle *h, uint32_t value);
    int (*GpioRead)(BRENEBoxHandle *h, uint32_t selector, uint32_t *pValue);
    int (*GpioWrite)(BRENEBoxHandle *h, uint32_t value);
    int (*IsPowerOn)(BRENEBoxHandle *h, const uint32_t *pStatus);
    int (*WhichFanErr)(BRENEBoxHandle *h, const uint32_t *pStatus);
    int (*FanSpeedGet)(BRENEBoxHandle *h);
    const char *(*UniqueGet)(BRENEBoxHandle *h);
    int (*PowerControl)(BRENEBoxHandle *h, int on);
    int (*LedRaidReadyControl)(BRENEBoxHandle *h, int state);
    int (*LedDiskStatusControl)(BRENEBoxHandle *h, int state, uint32_t index);
    int (*LedDiskStatusAllControl)(BRENEBoxHandle *h, int state);
    int (*FanControl)(BRENEBoxHandle *h, int level);
    int (*VendorIdGet)(BRENEBoxHandle *h, char *szBuf, int cbBuf);
    int (*DeviceIdGet)(BRENEBoxHandle *h, char *szBuf, int cbBuf);
    int (*RedundantPowerStatGet)(BRENEBoxHandle *h, uint32_t *pMask);
    int (*DiskPathGet)(BRENEBoxHandle *h, char *szBuf, int cbBuf);
    int (*ErrorProcessGet)(BRENEBoxHandle *h, int *pFlag);
    int (*HasEmid)(BRENEBoxHandle *h);
    int (*MaxDiskGet)(BRENEBoxHandle *h);
    int (*FanCountGet)(BRENEBoxHandle *h);
    int (*Wait)(BRENEBoxHandle *h);
    int (*Signal)(BRENEBoxHandle *h);
    int (*PsuBuzzerMute)(BRENEBoxHandle *h);
    int (*PowerBtnDisableSet)(BRENEBoxHandle *h, int disable);
    int (*IsPowerBtnDisabled)(BRENEBoxHandle *h);
    int (*IsSupportPowerBtnDisable)(BRENEBoxHandle *h);
    int (*SwitchModeGet)(BRENEBoxHandle *h);
    int (*DeepSleepLedCtl)(BRENEBoxHandle *h, int on);
    int (*LedDiskLight)(BRENEBoxHandle *h, int on);
};

// ---- Handles, lock, info file (1 success, 0 failure) ----
int BRENEBoxHandleGet(const char *szPath, BRENEBoxHandle *h, uint32_t hostIndex);
int BRENEBoxUnitHandleGet(const char *szPath, BRENEBoxHandle *h, uint32_t hostIndex);
int BRENEBox3xxxSemGet(BRENEBoxHandle *h, int32_t *pSemid);
int BRENEBox3xxxWait(BRENEBoxHandle *h);
int BRENEBox3xxxSignal(BRENEBoxHandle *h);

int BRENEBoxHostInfoKeyGet(const char *szKey, const char *szFile, char *szBuf, int cbBuf);
int BRENEBoxHostInfoVendorIdGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxHostInfoDeviceIdGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxHostInfoDeviceUniqueGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxHostInfoDeviceEmidGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxHostInfoSataHostGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxHostInfoPortNoGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxHostInfoHasEmid(BRENEBoxHandle *h);
int BRENEBoxHostInfoErrorProcessGet(BRENEBoxHandle *h, int *pFlag);

int BRENEBoxIs3xxx(const char *szDeviceId);
int BRENEBoxIs9705(const char *szDeviceId);
int BRENEBoxHostSupportGet();
int BRENEBoxDevIsEunit(const char *szPath);

// ---- GPIO access and status queries ----
int BRENEBoxGpioCmdWrite(BRENEBoxHandle *h, uint32_t word);
int BRENEBoxGpioInfoGet(uint32_t selector, BRENEBoxHandle *h, uint32_t *pValue, int bLock);
int BRENEBoxGpioInfoSet(BRENEBoxHandle *h, uint32_t value, int bLock);
int BRENEBox3xxxAllInputInfoGet(BRENEBoxHandle *h, uint32_t *pOut);

uint32_t BRENEBox3xxxGpioIndexMap(BRENEBoxHandle *h, uint32_t selector);
int BRENEBox3xxxReadGpio(BRENEBoxHandle *h, uint32_t selector, uint32_t *pValue);
int BRENEBox3xxxWriteGpio(BRENEBoxHandle *h, uint32_t value);
int BRENEBox3xxxIsPowerOn(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBox3xxxFanErrGet(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBox3xxxWhichFanErr(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBox3xxxFanSpeedGet(BRENEBoxHandle *h);
const char *BRENEBox3xxxUniqueGet(BRENEBoxHandle *h);
int BRENEBox3xxxRedundantPowerStatGet(BRENEBoxHandle *h, uint32_t *pMask);
int BRENEBox3826IsPowerBtnDisabled(BRENEBoxHandle *h);
int BRENEBox3826SwitchModeGet(BRENEBoxHandle *h);

uint32_t BRENEBox9705GpioIndexMap(BRENEBoxHandle *h, uint32_t n);
int BRENEBox9705ReadGpio(BRENEBoxHandle *h, uint32_t n, uint32_t *pValue);
int BRENEBox9705WriteGpio(BRENEBoxHandle *h, uint32_t word);
int BRENEBox9705IsPowerOn(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBox9705WhichFanErr(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBox9705FanSpeedGet(BRENEBoxHandle *h);
const char *BRENEBox9705UniqueGet(BRENEBoxHandle *h);
int BRENEBox9705RedundantPowerStatGet(BRENEBoxHandle *h, uint32_t *pMask);
int BRENEBox9705IsPowerBtnDisabled(BRENEBoxHandle *h);
int BRENEBox9705SwitchModeGet(BRENEBoxHandle *h);

int BRENEBoxModelMaxDiskGet(BRENEBoxHandle *h);
int BRENEBoxModelFanCountGet(BRENEBoxHandle *h);

// ---- Controls (1 success, 0 failure) ----
int BRENEBox3xxxPowerControl(BRENEBoxHandle *h, int on);
int BRENEBox9705PowerControl(BRENEBoxHandle *h, int on);
int BRENEBox3xxxLedRaidReadyControl(BRENEBoxHandle *h, int state);
int BRENEBox9705LedRaidReadyControl(BRENEBoxHandle *h, int state);
int BRENEBox3xxxLedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index);
int BRENEBox9705LedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index);
int BRENEBox3xxxLedDiskStatusAllControl(BRENEBoxHandle *h, int state);
int BRENEBox9705LedDiskStatusAllControl(BRENEBoxHandle *h, int state);
int BRENEBox3xxxFanControl(BRENEBoxHandle *h, int level);
int BRENEBox9705FanControl(BRENEBoxHandle *h, int level);
int BRENEBox3xxxPsuBuzzerMute(BRENEBoxHandle *h);
int BRENEBox9705PsuBuzzerMute(BRENEBoxHandle *h);
int BRENEBox3826PowerBtnDisableSet(BRENEBoxHandle *h, int disable);
int BRENEBox9705PowerBtnDisableSet(BRENEBoxHandle *h, int disable);
int BRENEBox9705DeepSleepLedCtl(BRENEBoxHandle *h, int on);
int BRENEBox9705LedDiskLight(BRENEBoxHandle *h, int on);

// ---- Unit operations (installed in unit handles only) ----
uint32_t BRENEBoxUnitGpioIndexMap(BRENEBoxHandle *h, uint32_t selector);
int BRENEBoxUnitReadGpio(BRENEBoxHandle *h, uint32_t selector, uint32_t *pValue);
int BRENEBoxUnitWriteGpio(BRENEBoxHandle *h, uint32_t value);
int BRENEBoxUnitIsPowerOn(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBoxUnitWhichFanErr(BRENEBoxHandle *h, const uint32_t *pStatus);
int BRENEBoxUnitFanSpeedGet(BRENEBoxHandle *h);
const char *BRENEBoxUnitUniqueGet(BRENEBoxHandle *h);
int BRENEBoxUnitPowerControl(BRENEBoxHandle *h, int on);
int BRENEBoxUnitLedRaidReadyControl(BRENEBoxHandle *h, int state);
// index: the caller's disk index; the LED of the unit's slot index + 1.
int BRENEBoxUnitLedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index);
int BRENEBoxUnitLedDiskStatusAllControl(BRENEBoxHandle *h, int state);
int BRENEBoxUnitFanControl(BRENEBoxHandle *h, int level);
int BRENEBoxUnitRedundantPowerStatGet(BRENEBoxHandle *h, uint32_t *pMask);
int BRENEBoxUnitDiskPathGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxUnitErrorProcessGet(BRENEBoxHandle *h, int *pFlag);
int BRENEBoxUnitDiskCountGet(BRENEBoxHandle *h);
int BRENEBoxUnitFanCountGet(BRENEBoxHandle *h);
int BRENEBoxUnitWait(BRENEBoxHandle *h);
int BRENEBoxUnitSignal(BRENEBoxHandle *h);
int BRENEBoxUnitPsuBuzzerMute(BRENEBoxHandle *h);
int BRENEBoxUnitPowerBtnDisableSet(BRENEBoxHandle *h, int disable);
int BRENEBoxUnitIsPowerBtnDisabled(BRENEBoxHandle *h);
int BRENEBoxUnitIsSupportPowerBtnDisable(BRENEBoxHandle *h);
int BRENEBoxUnitSwitchModeGet(BRENEBoxHandle *h);
int BRENEBoxUnitDeepSleepLedCtl(BRENEBoxHandle *h, int on);
int BRENEBoxUnitLedDiskLight(BRENEBoxHandle *h, int on);

// ---- Index and slot lookups (0 success, -1 failure unless noted) ----
int BRENEBoxInfoGet(const char *szPath, uint32_t *pIndex);
int BRENEBoxIndexGet(const char *szPciePath, int port, uint32_t *pIndex);
int BRENEBoxDevIndexGet(const char *szDev, uint32_t *pIndex);
// 1/0: the disks behind one port multiplier, "/dev/sataN" joined by ",".
int BRENEBoxHostDiskPathGet(BRENEBoxHandle *h, char *szBuf, int cbBuf);
int BRENEBoxDevListGetByPort(uint32_t unitIndex, uint32_t emid, char *szBuf, int cbBuf);
int BRENEBoxUnitMaxDiskCountGet(const char *szModel, int *pCount);
int BRENEBoxPmpSlotInfoGet(const char *szModel, int slotNo, const char *szProp, uint32_t *pValue);
// The unit name "<unique>-<index>" of a disk; answers its slot index or -1.
int BRENEBoxDiskEboxNameGet(const char *szDev, char *szOut, int cbOut);

// ---- Host enumeration ----
struct BRENEBoxHostInfo {
    char szVendorId[32];
    char szDeviceId[32];
    char szPath[4096];      // "/sys/class/scsi_host/<entry>/"
    uint32_t hostIndex;
    uint32_t unitIndex;     // unit records only
    int32_t bDeepSleep;
    SzList *pslDisk;        // "/dev/sataN" of the host, or of the whole unit
    BRENEBoxHandle handle;  // chip handle (host record) or unit handle (unit record)
    BRENEBoxHostInfo *pNext;
};

// The expansion units attached to the machine: the number of unit records
// now in *ppList, 0 when no unit came out (the host records stay), -1.
int BRENEBoxInfoEnum(BRENEBoxHostInfo **ppList);
void BRENEBoxInfoListFree(BRENEBoxHostInfo *pList);
// Position of the model among the machine model's top-level nodes, or -1.
int BRENEBoxIsCompatible(const char *szUnitName);

// Steps of the enumeration (1 success, 0 failure).
int BRENEBoxHostInfoGet(const char *szName, BRENEBoxHostInfo *pInfo);
int BRENEBoxHostInfoFill(BRENEBoxHostInfo *pInfo);
int BRENEBoxHostInfoMergeOne(BRENEBoxHostInfo **ppList, const BRENEBoxHostInfo *pSrc);
int BRENEBoxHostInfoIsHead(BRENEBoxHostInfo *pInfo);
int BRENEBoxHostInfoChipAppend(BRENEBoxHostInfo *pUnit, BRENEBoxHandle *pChip);
BRENEBoxHostInfo *BRENEBoxHostInfoMerge(BRENEBoxHostInfo *pList);
void BRENEBoxHandleChainFree(BRENEBoxHandle *pFirst);
