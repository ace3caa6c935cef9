#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ebox/ebox_internal.h"

namespace {

void FillUnit(BRENEBoxHandle *h) {
    h->GpioIndexMap = BRENEBoxUnitGpioIndexMap;
    h->GpioRead = BRENEBoxUnitReadGpio;
    h->GpioWrite = BRENEBoxUnitWriteGpio;
    h->IsPowerOn = BRENEBoxUnitIsPowerOn;
    h->WhichFanErr = BRENEBoxUnitWhichFanErr;
    h->FanSpeedGet = BRENEBoxUnitFanSpeedGet;
    h->UniqueGet = BRENEBoxUnitUniqueGet;
    h->PowerControl = BRENEBoxUnitPowerControl;
    h->LedRaidReadyControl = BRENEBoxUnitLedRaidReadyControl;
    h->LedDiskStatusControl = BRENEBoxUnitLedDiskStatusControl;
    h->LedDiskStatusAllControl = BRENEBoxUnitLedDiskStatusAllControl;
    h->FanControl = BRENEBoxUnitFanControl;
    h->VendorIdGet = BRENEBoxHostInfoVendorIdGet;
    h->DeviceIdGet = BRENEBoxHostInfoDeviceIdGet;
    h->RedundantPowerStatGet = BRENEBoxUnitRedundantPowerStatGet;
    h->DiskPathGet = BRENEBoxUnitDiskPathGet;
    h->ErrorProcessGet = BRENEBoxUnitErrorProcessGet;
    h->HasEmid = BRENEBoxHostInfoHasEmid;
    h->MaxDiskGet = BRENEBoxUnitDiskCountGet;
    h->FanCountGet = BRENEBoxUnitFanCountGet;
    h->Wait = BRENEBoxUnitWait;
    h->Signal = BRENEBoxUnitSignal;
    h->PsuBuzzerMute = BRENEBoxUnitPsuBuzzerMute;
    h->PowerBtnDisableSet = BRENEBoxUnitPowerBtnDisableSet;
    h->IsPowerBtnDisabled = BRENEBoxUnitIsPowerBtnDisabled;
    h->IsSupportPowerBtnDisable = BRENEBoxUnitIsSupportPowerBtnDisable;
    h->SwitchModeGet = BRENEBoxUnitSwitchModeGet;
    h->DeepSleepLedCtl = BRENEBoxUnitDeepSleepLedCtl;
    h->LedDiskLight = BRENEBoxUnitLedDiskLight;
}

}  // namespace

int BRENEBoxUnitHandleGet(const char *szPath, BRENEBoxHandle *h, uint32_t hostIndex) {
    if (!h || !szPath) return 0;
    std::memset(h, 0, sizeof *h);
    char info[4096];
    std::snprintf(info, sizeof info, "%s%s", szPath, bren::ebox::kInfoName);
    char deviceId[32] = {0};
    if (!BRENEBoxHostInfoKeyGet("deviceid", info, deviceId, sizeof deviceId)) return 0;
    if (!BRENEBoxIs3xxx(deviceId) && !BRENEBoxIs9705(deviceId)) return 0;
    FillUnit(h);
    h->hostIndex = hostIndex;
    bren::ebox::PathsSet(h, szPath);
    bren::ebox::SemInit(h);
    h->pNext = static_cast<BRENEBoxHandle *>(std::calloc(1, sizeof(BRENEBoxHandle)));
    return h->pNext ? 1 : 0;
}
