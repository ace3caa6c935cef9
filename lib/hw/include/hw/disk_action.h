// Disk action rules: which special treatments (power-management levels,
// NCQ, write cache, idle timers, TRIM, ...) a disk needs, from the default
// rule file and the machine model's custom file in /var/lib/diskaction/.
#pragma once

#include <cstdint>

#define BREN_DISK_ACTION_DIR "/var/lib/diskaction/"
#define BREN_DISK_ACTION_DEFAULT_XPATH "/disk_control/disk"
#define BREN_DISK_ACTION_CUSTOM_XPATH "/disk_control_custom/disk"

// Action codes: the bit number in the result mask.
enum : int32_t {
    BREN_DISK_ACTION_APM_255 = 0,
    BREN_DISK_ACTION_APM_254 = 1,
    BREN_DISK_ACTION_NCQ_OFF = 2,
    BREN_DISK_ACTION_NCQ_ON = 3,
    BREN_DISK_ACTION_WD_IDLE_CHECK = 4,
    BREN_DISK_ACTION_DSLEEP_WCACHE_OFF = 5,
    BREN_DISK_ACTION_WD_IDLE_OFF = 6,
    BREN_DISK_ACTION_WCACHE_OFF = 7,
    BREN_DISK_ACTION_HIBERNATION_OFF = 8,
    BREN_DISK_ACTION_DSLEEP_OFF = 9,
    BREN_DISK_ACTION_TIMEOUT_15 = 10,
    BREN_DISK_ACTION_TIMEOUT_23 = 11,
    BREN_DISK_ACTION_SECERA_OFF = 12,
    BREN_DISK_ACTION_EPC_OFF = 13,
    BREN_DISK_ACTION_SCT_OFF = 14,
    BREN_DISK_ACTION_WCACHE_OFF_DISABLE = 15,
    BREN_DISK_ACTION_TRIM_OFF = 16,
    BREN_DISK_ACTION_DZAT_OFF = 17,
    BREN_DISK_ACTION_DSL_OFF = 18,
    BREN_DISK_ACTION_NCQ_ADJUST = 19,
    BREN_DISK_ACTION_DUMMY = 20,
    BREN_DISK_ACTION_START_STOP = 21,
    BREN_DISK_ACTION_FW_UPGRADE_IN_VKS_UPGRADE = 22,
    BREN_DISK_ACTION_UNKNOWN = 23,
};

struct DISK_ACTION_RULE {
    char szModel[32];
    char szFirmware[32];
    char szSerial[32];
    char szAction[32];
    char szEunit[32];
    int32_t internal;
    char szVersion[32];
    char szVendor[32];
    char szAdapterCard[32];
    int32_t action;
    char szExtraInfo[32];
};

struct DISK_ACTION_DB {
    int32_t count;
    DISK_ACTION_RULE *pRules;
};

struct DISK_ACTION_LIST {
    int32_t action;
    DISK_ACTION_LIST *pNext;
    char szExtraInfo[32];
};

int BRENDiskConfigDiskActionGet(const char *szDisk, int32_t *pMask, DISK_ACTION_LIST **ppList);
void BRENDiskActionListFree(DISK_ACTION_LIST **ppList);
int BRENDiskVendorMatch(const char *szDisk, const char *szPattern);
int BRENDiskParseEnum(const char *szFile, DISK_ACTION_DB *pDb, const char *szXPath, int optional);
int BRENDiskParseEnumFree(DISK_ACTION_DB *pDb);
int BRENDiskParseAction(const char *szKeyword, int32_t *pAction, char *szName, int cbName);
int BRENDiskDbModelReplaceName(const char *szFormat, char *szOut, int cbOut);
