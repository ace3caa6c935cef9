#include "core/log.h"
#include "hw/disk.h"

namespace {

struct PortContainer {
    int portType;
    uint32_t container;
};

// The fixed order of the enumeration.
constexpr PortContainer kOrder[] = {
    {BREN_PORT_INTERNAL, BREN_CONTAINER_CHASSIS}, {BREN_PORT_EUNIT, BREN_CONTAINER_EBOX},
    {BREN_PORT_CACHE, BREN_CONTAINER_CACHE},      {BREN_PORT_USB, BREN_CONTAINER_USB},
    {BREN_PORT_ESATA, BREN_CONTAINER_ESATA},      {BREN_PORT_SYSTEM, BREN_CONTAINER_SYSTEM},
};

}  // namespace

int DiskInfoEnum(BRENDiskEnumFilter **ppFilter, BRENDiskInfoList **ppList) {
    if (!ppList) {
        BLOG_ERR("bad parameters");
        return -1;
    }
    const uint32_t mask = ppFilter && *ppFilter ? (*ppFilter)->containerMask : ~0u;
    BRENDiskInfoList *pList = nullptr;
    int total = 0;
    bool failed = false;
    for (const PortContainer &p : kOrder) {
        if (!(mask & p.container)) continue;
        const int n = BRENDiskInfoEnumByPort(&pList, p.portType, nullptr);
        if (n < 0) {
            failed = true;
        } else {
            total += n;
        }
    }
    if (failed) {
        BRENDiskInfoListFree(pList);
        return -1;
    }
    if (total > 0) {
        *ppList = pList;
    } else {
        BRENDiskInfoListFree(pList);
    }
    return total;
}
