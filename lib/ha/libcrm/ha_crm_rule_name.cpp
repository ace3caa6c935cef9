#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

bool HACrmRuleName(char *szBuf, int rule, const char *szHost) {
    static const char *const kIds[] = {"RULE_SYNC_DONE", "RULE_CONF_SYNC_DONE", "RULE_SPACE_SYNC",
                                       "RULE_SERV_FAIL", "RULE_MEMSIZE",        "RULE_PING_SERVER",
                                       nullptr,          "RULE_VER_MISMATCH",   "RULE_TEMP"};
    if (!szBuf || rule < 0 || rule > HA_RULE_LAST) return false;
    if (rule == HA_RULE_SB) {
        return szHost && HASnprintf(szBuf, bren::ha::crm::kTextMax, "RULE_SB_%s", szHost) >= 0;
    }
    return HASnprintf(szBuf, bren::ha::crm::kTextMax, "%s", kIds[rule]) >= 0;
}
