#include <cstring>

#include "core/log.h"
#include "ebox/ebox_internal.h"
#include "slot/bren_slot_internal.h"

namespace bren::ebox {

int UnitMaxDiskCountOf(const void *pFdt, const char *szModel) {
    int count = 0;
    slot::ForEachChild(pFdt, 0, [&](int model, const char *szName) {
        if (std::strcmp(szName, szModel) != 0) return true;
        slot::ForEachChild(pFdt, model, [&](int, const char *szSlot) {
            if (std::strncmp(szSlot, "pmp_slot", 8) == 0) ++count;
            return true;
        });
        return false;
    });
    return count;
}

}  // namespace bren::ebox

int BRENEBoxUnitMaxDiskCountGet(const char *szModel, int *pCount) {
    if (!szModel || !pCount) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    bren::slot::Blob blob = bren::slot::ModelRead();
    if (!blob) return -1;
    *pCount = bren::ebox::UnitMaxDiskCountOf(blob.get(), szModel);
    return 0;
}
