#include "disk/disk_enum_internal.h"

#include <cstring>

namespace bren::disk {

namespace {

enum : size_t {
    kSlot = 0,
    kPcieSlot = 4,
    kContainer = 8,
    kUnit = 12,
    kPartition = 16,
    kName = 20,
    kPath = 36,
    kModel = 164,
    kPadding = 292,
    kSize = 296,
    kTemperature = 304,
    kBlockSize = 308,
};

static_assert(kBlockSize + 4 == BREN_ENUM_DETAIL_RECORD_SIZE);

template <typename T>
void Put(unsigned char *pRecord, size_t offset, const T &value) {
    std::memcpy(pRecord + offset, &value, sizeof value);
}

template <typename T>
void Get(const unsigned char *pRecord, size_t offset, T *pValue) {
    std::memcpy(pValue, pRecord + offset, sizeof *pValue);
}

// A text field of the file, always ended inside the record's own field.
void GetText(const unsigned char *pRecord, size_t offset, char *szOut, size_t cbOut) {
    std::memcpy(szOut, pRecord + offset, cbOut);
    szOut[cbOut - 1] = '\0';
}

}  // namespace

void EnumRecordEncode(const BRENDiskInfo &info, unsigned char *pRecord) {
    std::memset(pRecord, 0, BREN_ENUM_DETAIL_RECORD_SIZE);
    Put(pRecord, kSlot, info.loc.slot);
    Put(pRecord, kPcieSlot, info.loc.pcieSlot);
    Put(pRecord, kContainer, info.loc.container);
    Put(pRecord, kUnit, info.loc.unit);
    Put(pRecord, kPartition, info.loc.partition);
    std::memcpy(pRecord + kName, info.szName, sizeof info.szName);
    std::memcpy(pRecord + kPath, info.szPath, sizeof info.szPath);
    std::memcpy(pRecord + kModel, info.szModel, sizeof info.szModel);
    Put(pRecord, kSize, info.size);
    Put(pRecord, kTemperature, info.temperature);
    Put(pRecord, kBlockSize, info.logicalBlockSize);
}

void EnumRecordDecode(const unsigned char *pRecord, BRENDiskInfo *pInfo) {
    Get(pRecord, kSlot, &pInfo->loc.slot);
    Get(pRecord, kPcieSlot, &pInfo->loc.pcieSlot);
    Get(pRecord, kContainer, &pInfo->loc.container);
    Get(pRecord, kUnit, &pInfo->loc.unit);
    Get(pRecord, kPartition, &pInfo->loc.partition);
    GetText(pRecord, kName, pInfo->szName, sizeof pInfo->szName);
    GetText(pRecord, kPath, pInfo->szPath, sizeof pInfo->szPath);
    GetText(pRecord, kModel, pInfo->szModel, sizeof pInfo->szModel);
    Get(pRecord, kSize, &pInfo->size);
    Get(pRecord, kTemperature, &pInfo->temperature);
    Get(pRecord, kBlockSize, &pInfo->logicalBlockSize);
}

bool OwnDevice(const BRENDiskInfo &info) {
    return info.szName[0] != '\0' && !std::strchr(info.szName, '/') && std::strncmp(info.szPath, "/dev/", 5) == 0 &&
           std::strcmp(info.szPath + 5, info.szName) == 0;
}

bool ListAppend(BRENDiskInfoList **ppList, BRENDiskInfo *pInfo) {
    BRENDiskListPush(ppList, pInfo);
    const BRENDiskInfoList *pTail = *ppList;
    while (pTail && pTail->pNext) pTail = pTail->pNext;
    return pTail && pTail->pInfo == pInfo;
}

}  // namespace bren::disk
