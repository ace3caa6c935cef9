// Disk compatibility database: whether a disk model with its firmware
// revision is supported by a build of the operating system, from the JSON
// database of the machine model, adapter card or expansion unit in
// /var/lib/disk-compatibility/.
#pragma once

#include <cstdint>

struct json_object;

#define BREN_DISK_COMPAT_DB_DIR "/var/lib/disk-compatibility/"
#define BREN_VKS_VERSION_FILE "/etc.defaults/VERSION"

// Results of BRENDiskCompatibilityGet.
enum : int32_t {
    BREN_DISK_COMPAT_NONE = 0,          // no answer
    BREN_DISK_COMPAT_SUPPORT = 1,
    BREN_DISK_COMPAT_UNVERIFIED = 2,    // also another verdict or an unlisted model
    BREN_DISK_COMPAT_NOT_SUPPORT = 3,   // a disk of another maker
    BREN_DISK_COMPAT_NOT_CHECKED = 4,   // the platform does not check
    BREN_DISK_COMPAT_BREN_NOT_SUPPORT = 5,
};

struct BRENDiskLatestFirmware {
    char szFirmware[64];
    char szFirmBin[64];
    int32_t buildNumber;
    int32_t reserved1;
    int32_t reserved2;
};

int32_t BRENDiskCompatibilityGet(const char *szDisk, int base, int nano, int force);
int32_t BRENDiskCompatibilityGetCurrent(const char *szDisk, int force);
int BRENVKSBuildGet(int *pBase, int *pNano);
int BRENDiskCompatibilityDbPathGet(const char *szDisk, const char *szDir, char *szOut, int cbOut);
// The library's own directory and a buffer of 4095 bytes.
int BRENDiskCompatibilityDbPathGetDefault(const char *szDisk, char *szOut, int cbOut);
int BRENDiskCompatibilityTimelineGet(json_object *pFirmware, const char *szVersion, int32_t *pStatus);
int BRENDiskCompatibilityLatestFirmwareGet(const char *szDbPath, const char *szModel, BRENDiskLatestFirmware *pOut);
int BRENRegexMatch(const char *szString, const char *szPattern, int cflags, int eflags, int whole);
// The string member of szKey copied with "%s" into szBuf: 0, -1 when absent.
int BRENJsonStringGet(json_object *pObj, const char *szKey, char *szBuf, int cbBuf);
// The array member of szKey, null unless it is an array.
json_object *BRENJsonArrayGet(json_object *pObj, const char *szKey);
