#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/nvme.h"
#include "hw/smartctl.h"

namespace {

constexpr int kAttrTableOffset = 2;
constexpr int kAttrEntrySize = 12;
constexpr int kAttrEntries = 30;

// The raw value of a SMART attribute, -1 when the data has none.
long long AttrRaw(const unsigned char *pData, unsigned char id) {
    for (int i = 0; i < kAttrEntries; ++i) {
        const unsigned char *pEntry = pData + kAttrTableOffset + i * kAttrEntrySize;
        if (pEntry[0] != id) continue;
        char szText[BREN_SMART_RAW_TEXT_SIZE];
        return BRENSmartAttrRawValueParse(szText, pEntry);
    }
    return -1;
}

}  // namespace

namespace bren::disk {

int SmartDataTemperature(const unsigned char *pData) {
    long long raw = AttrRaw(pData, 194);
    if (raw < 0) raw = AttrRaw(pData, 190);
    return static_cast<int>(raw);
}

int SasLogTemperature(const unsigned char *pPage) {
    const int temperature = pPage[9];
    const int pageCode = pPage[0] & 0x3f;
    if (temperature == 0 && pageCode != 0x0D) {
        BLOG_ERR("Invaild SMART log page: %x", pageCode);
        return -1;
    }
    return temperature;
}

}  // namespace bren::disk

namespace {

int SasTemperature(const char *szPath) {
    bren::UniqueFd fd(::open(szPath, O_RDONLY | O_NONBLOCK));
    if (!fd) {
        BLOG_ERR("open %s failed.", szPath);
        return -1;
    }
    char page[512];
    std::memset(page, 0, sizeof page);
    if (BRENScsiCommandInterface(fd.get(), BREN_SCSI_CMD_LOG_SENSE_TEMP, page) != 0) {
        BLOG_ERR("sas_command_interface get temp failed.");
        return -1;
    }
    return bren::disk::SasLogTemperature(reinterpret_cast<const unsigned char *>(page));
}

int AtaTemperature(const char *szPath) {
    unsigned char data[BREN_SMART_SECTOR_SIZE];
    if (BRENSmartDataRead(szPath, data, nullptr) != 0) {
        BLOG_ERR("read value %s fail", szPath);
        return -1;
    }
    return bren::disk::SmartDataTemperature(data);
}

int TemperatureRead(const char *szPath) {
    // A sleeping or erasing disk is never woken for its temperature.
    if (!szPath || BRENDiskIsRunning(szPath) != 1 || BRENDiskIsSecureErasing(szPath)) return -1;
    int32_t value;
    if (BRENDiskStatusDebugTempGet(szPath, &value) == 1) return value;
    const int sct = BRENDiskSctTemperatureGet(szPath);
    if (sct != -1) return sct;
    switch (BRENDiskScsiProtocolGet(szPath)) {
    case BREN_DISK_PROTOCOL_SAS: return SasTemperature(szPath);
    case BREN_DISK_PROTOCOL_NVME: return BRENNVMeTemperatureGet(szPath);
    case BREN_DISK_PROTOCOL_ATA: return AtaTemperature(szPath);
    default: return -1;
    }
}

}  // namespace

int BRENDiskTemperatureGet(const char *szPath) {
    const int temperature = TemperatureRead(szPath);
    return temperature >= 201 ? 0 : temperature;
}

int BRENDiskTemperatureCacheGet(const char *szName) {
    if (!szName) {
        BLOG_ERR("Device Path shouldn't be NULL");
        return -1;
    }
    char szFile[512];
    std::snprintf(szFile, sizeof szFile, BREN_DISK_CACHE_DIR "%s/temperature", szName);
    std::string line;
    int value;
    if (!bren::disk::ReadFirstLine(szFile, &line) || std::sscanf(line.c_str(), "%d", &value) != 1) return -1;
    return value;
}
