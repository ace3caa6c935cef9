// Services and their JSON configuration.  A service's effective
// configuration is the release's file (level 0) with the top-level members
// of the lasting changes (level 1) and then of the running system's changes
// (level 2) put over it.  Nothing is cached: every call reads the files.
#pragma once

#include "core/list.h"

struct json_object;

// Configuration levels.
enum : int {
    SERVICE_CFG_LEVEL_DEFAULT = 0,  // "/usr/bren/etc/brenservice.d/%s.cfg": must exist and be valid
    SERVICE_CFG_LEVEL_OVERRIDE = 1, // "/usr/bren/etc/brenservice.override/%s.cfg": optional
    SERVICE_CFG_LEVEL_RUNTIME = 2,  // "/run/brenservice/service/%s.cfg": optional
};

// Information items: each an array of strings kept at a fixed place.
enum : int {
    SERVICE_INFO_VOLUME = 0x1,             // required_resource.volume, level 1
    SERVICE_INFO_SHARE = 0x2,              // required_resource.share, level 1
    SERVICE_INFO_UPSTART = 0x4,            // init_job_map.upstart, level 1
    SERVICE_INFO_SYSV = 0x8,               // init_job_map.sysv, level 1
    SERVICE_INFO_REQUIRED_SERVICE = 0x10,  // required_brenservice, level 1
    SERVICE_INFO_CONFLICT_SERVICE = 0x20,  // conflict_brenservice, level 1
    SERVICE_INFO_FIREWALL = 0x40,          // firewall_section_map, level 1
    SERVICE_INFO_CUSTOM = 0x80,            // custom, level 2
    SERVICE_INFO_REQUEST_SERVICE = 0x100,  // request_service, level 1
};

// Run keys.
enum : int {
    SERVICE_RUNKEY_ENABLED = 1,
    SERVICE_RUNKEY_DISABLED = 2,
    SERVICE_RUNKEY_PAUSED = 3,
};

// The names of all services with a valid level-0 file pushed onto *ppList.
// 0 or -1.
int BRENServiceEnum(SzList **ppList);
// 1 when the run key is enabled or paused, else 0 (also on any failure).
int BRENServiceIsEnabled(const char *szService);
// 1 when the effective is_package is exactly "yes", else 0.
int BRENServiceIsPackage(const char *szService);

// The item's strings that *ppList lacks are pushed onto it.  0 or -1.
int BRENServiceCfgConfigInfoGet(const char *szService, int id, SzList **ppList);
// Replaces the item in the file of its own level by pList's strings (none
// or NULL: the key is removed).  0 or -1.
int BRENServiceCfgConfigInfoSet(const char *szService, int id, const SzList *pList);
int BRENServiceCfgServiceRunKeyGet(const char *szService, int *pRunKey);
// 1 and the top-level string (cut to cbBuf), 0 when absent, -1 on failure.
int BRENServiceCfgStringValueGet(const char *szService, const char *szKey, char *szBuf, int cbBuf);
// Pushes the full paths of the valid level-0 files; invalid ones are moved
// into the folder's "error" subfolder.  0 or -1.
int BRENServiceCfgEnum(SzList **ppList);

// The effective configuration, released by the caller (json_object_put), or
// NULL.
json_object *BRENServiceCfgRootObjectGet(const char *szService);
// One level's object, or NULL.  A missing level-1 or level-2 file is an
// empty object; one that holds no JSON object is deleted.
json_object *BRENServiceCfgLevelObjectGet(const char *szService, int level);
int BRENServiceCfgRootObjectSet(const char *szService, json_object *pObj, int level);
// Replaces szPath atomically by pObj as pretty-printed JSON, mode 0644.
int BRENServiceCfgObjectWrite(const char *szPath, json_object *pObj);
// Every top-level member of pSrc into pDst, replacing members of the same
// name; nothing unless both are JSON objects.
void BRENServiceCfgObjectMerge(json_object *pSrc, json_object *pDst);
// The strings of the array pObj[szKey] that *ppList lacks are pushed; the
// list's string count afterwards, 0 when the key is absent or not an
// array, -1 for bad arguments.
int BRENServiceCfgListGetFromArray(json_object *pObj, const char *szKey, SzList **ppList);
// 0 when the level-0 file has the required form, -1 otherwise.
int BRENServiceCfgValidate(const char *szPath);
int BRENServiceCfgConfigPathGet(int level, const char *szService, char *szPath, int cbPath);
