#include <cstdio>
#include <cstring>

#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/privilege.h"
#include "core/str.h"
#include "disk/disk_compatibility_internal.h"
#include "hw/disk.h"
#include "hw/disk_compatibility.h"
#include "hw/m2_card.h"

int BRENDiskCompatibilityDbPathGet(const char *szDisk, const char *szDir, char *szOut, int cbOut) {
    if (!szDisk || !szDir || !szOut || cbOut <= 0) {
        BLOG_ERR("Invalid argument");
        return -1;
    }
    const int card = BRENM2AdapterCardGet(szDisk);
    char szModel[32] = {};
    if (BLIBCFileGetKeyValue(kBrenInfoDefaults, "upnpmodelname", szModel, sizeof szModel, 0) <= 0) {
        BLOG_ERR("Failed to get value of %s in %s", "upnpmodelname", kBrenInfoDefaults);
        return -1;
    }
    if (!BLIBCStrCaseLower(szModel, 0, nullptr, 0) || BLIBCStrTrimSpace(szModel, nullptr) < 0) {
        BLOG_ERR("Failed to lower case/trim model name %s", szModel);
        return -1;
    }
    char szName[1024] = {};
    if (card >= BREN_M2_CARD_KVC210 && card <= BREN_M2_CARD_KVC230) {
        const char *szCard = BRENM2AdapterCardModelGet(card);
        std::snprintf(szName, sizeof szName, "%s_%s", szModel, szCard ? szCard : "");
    } else {
        char szHost[1024] = {};
        BLIBCPrivilegeState priv;
        ENTERCriticalSection(&priv);
        const int rc = BRENDiskLocateHostNameGet(szDisk, szHost, sizeof szHost, 0);
        LEAVECriticalSection(&priv);
        if (rc != 0) {
            BLOG_ERR("Failed to get container name %s", szDisk);
            return -1;
        }
        if (szHost[0] == '\0' || BLIBCSupportBrenDriveAbility() == 1) {
            std::snprintf(szName, sizeof szName, "%s_host", szModel);
        } else {
            std::snprintf(szName, sizeof szName, "%s", szHost);
            bren::compat::UnitNumberCut(szName);
        }
    }
    if (!BLIBCStrCaseLower(szName, 0, nullptr, 0)) {
        BLOG_ERR("Failed to lower case container name %s", szName);
        return -1;
    }
    if (std::snprintf(szOut, static_cast<size_t>(cbOut), "%s%s_v7.db", szDir, szName) >= cbOut) {
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    return 0;
}
