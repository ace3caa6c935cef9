#include "core/log.h"
#include "hw/disk.h"
#include "hw/m2_card.h"
#include "hw/nvme.h"
#include "hw/sata.h"

int BRENDiskCheckValid(const char *szPath) {
    if (!szPath) {
        BLOG_ERR("device path should not be NULL");
        return -1;
    }
    const bool m2Sata = BRENSataDevIsM2Card(szPath) == 1;
    if (!m2Sata && !BRENNVMeCheckSupportNVMeSSD(szPath)) return 1;
    const int card = BRENM2AdapterCardGet(szPath);
    if (card == BREN_M2_CARD_UNKNOWN) {
        BLOG_ERR("%s is on unknown adapter card", szPath);
        return 0;
    }
    if (card == BREN_M2_CARD_ONBOARD) return 1;
    const char *szCard = BRENM2AdapterCardModelGet(card);
    const int valid = BRENExternalAdapterCardConf(szCard, m2Sata ? "sup_sata" : "sup_nvme");
    if (valid < 0) BLOG_ERR("failed to get %s adapter card conf", szCard ? szCard : "(null)");
    return valid;
}
