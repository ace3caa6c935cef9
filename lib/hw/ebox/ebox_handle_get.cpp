#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "ebox/ebox_internal.h"

namespace {

bool IsOneOf(const char *unique, std::initializer_list<const char *> models) {
    for (const char *m : models)
        if (std::strcmp(unique, m) == 0) return true;
    return false;
}

// Slots every chip handle with a table carries, whatever its family.
void FillCommon(BRENEBoxHandle *h) {
    h->VendorIdGet = BRENEBoxHostInfoVendorIdGet;
    h->DeviceIdGet = BRENEBoxHostInfoDeviceIdGet;
    h->DiskPathGet = BRENEBoxHostDiskPathGet;
    h->ErrorProcessGet = BRENEBoxHostInfoErrorProcessGet;
    h->HasEmid = BRENEBoxHostInfoHasEmid;
    h->MaxDiskGet = BRENEBoxModelMaxDiskGet;
    h->Wait = BRENEBox3xxxWait;
    h->Signal = BRENEBox3xxxSignal;
}

void Fill3xxx(BRENEBoxHandle *h, bool head, const char *unique) {
    if (!head && !IsOneOf(unique, {"Gannet", "Heron", "Petrel"})) return;
    FillCommon(h);
    h->GpioIndexMap = BRENEBox3xxxGpioIndexMap;
    h->GpioRead = BRENEBox3xxxReadGpio;
    h->GpioWrite = BRENEBox3xxxWriteGpio;
    h->IsPowerOn = BRENEBox3xxxIsPowerOn;
    h->UniqueGet = BRENEBox3xxxUniqueGet;
    h->LedDiskStatusControl = BRENEBox3xxxLedDiskStatusControl;
    h->LedDiskStatusAllControl = BRENEBox3xxxLedDiskStatusAllControl;
    if (!head) return;
    h->WhichFanErr = IsOneOf(unique, {"Gannet", "Heron", "Jacana", "Lapwing", "Petrel"}) ? BRENEBox3xxxWhichFanErr
                                                                                         : BRENEBox3xxxFanErrGet;
    h->FanSpeedGet = BRENEBox3xxxFanSpeedGet;
    h->PowerControl = BRENEBox3xxxPowerControl;
    h->LedRaidReadyControl = BRENEBox3xxxLedRaidReadyControl;
    h->FanControl = BRENEBox3xxxFanControl;
    h->FanCountGet = BRENEBoxModelFanCountGet;
    if (IsOneOf(unique, {"Petrel"})) {
        h->RedundantPowerStatGet = BRENEBox3xxxRedundantPowerStatGet;
        h->PsuBuzzerMute = BRENEBox3xxxPsuBuzzerMute;
    }
    if (IsOneOf(unique, {"Bittern", "Jacana", "Lapwing"})) {
        h->PowerBtnDisableSet = BRENEBox3826PowerBtnDisableSet;
        h->IsPowerBtnDisabled = BRENEBox3826IsPowerBtnDisabled;
        h->SwitchModeGet = BRENEBox3826SwitchModeGet;
    }
}

void Fill9705(BRENEBoxHandle *h, bool head, const char *unique) {
    if (!head && !IsOneOf(unique, {"Curlew", "Egret", "Ibis", "Nightjar", "Siskin", "Tanager", "Vireo"})) return;
    FillCommon(h);
    h->GpioIndexMap = BRENEBox9705GpioIndexMap;
    h->GpioRead = BRENEBox9705ReadGpio;
    h->GpioWrite = BRENEBox9705WriteGpio;
    h->IsPowerOn = BRENEBox9705IsPowerOn;
    h->UniqueGet = BRENEBox9705UniqueGet;
    h->LedDiskStatusControl = BRENEBox9705LedDiskStatusControl;
    h->LedDiskStatusAllControl = BRENEBox9705LedDiskStatusAllControl;
    h->LedDiskLight = BRENEBox9705LedDiskLight;
    if (!head) return;
    h->WhichFanErr = BRENEBox9705WhichFanErr;
    h->FanSpeedGet = BRENEBox9705FanSpeedGet;
    h->PowerControl = BRENEBox9705PowerControl;
    h->LedRaidReadyControl = BRENEBox9705LedRaidReadyControl;
    h->FanControl = BRENEBox9705FanControl;
    h->FanCountGet = BRENEBoxModelFanCountGet;
    if (IsOneOf(unique, {"Siskin", "Vireo"})) {
        h->RedundantPowerStatGet = BRENEBox9705RedundantPowerStatGet;
        h->PsuBuzzerMute = BRENEBox9705PsuBuzzerMute;
    }
    h->PowerBtnDisableSet = BRENEBox9705PowerBtnDisableSet;
    h->IsPowerBtnDisabled = BRENEBox9705IsPowerBtnDisabled;
    h->SwitchModeGet = BRENEBox9705SwitchModeGet;
    h->DeepSleepLedCtl = BRENEBox9705DeepSleepLedCtl;
}

}  // namespace

int BRENEBoxHandleGet(const char *szPath, BRENEBoxHandle *h, uint32_t hostIndex) {
    if (!h || !szPath || !BRENEBoxDevIsEunit(szPath)) return 0;
    std::memset(h, 0, sizeof *h);
    char info[4096];
    std::snprintf(info, sizeof info, "%s%s", szPath, bren::ebox::kInfoName);
    char deviceId[32] = {0};
    char emid[32] = {0};
    char unique[32] = {0};
    if (!BRENEBoxHostInfoKeyGet("deviceid", info, deviceId, sizeof deviceId) ||
        !BRENEBoxHostInfoKeyGet("EMID", info, emid, sizeof emid) ||
        !BRENEBoxHostInfoKeyGet("Unique", info, unique, sizeof unique))
        return 0;
    const bool head = std::strcmp(emid, "0") == 0;
    if (BRENEBoxIs3xxx(deviceId))
        Fill3xxx(h, head, unique);
    else if (BRENEBoxIs9705(deviceId))
        Fill9705(h, head, unique);
    else
        return 0;
    h->hostIndex = hostIndex;
    bren::ebox::PathsSet(h, szPath);
    bren::ebox::SemInit(h);
    return 1;
}
