#include <syslog.h>

#include "core/error.h"
#include "core/log.h"
#include "hw/disk.h"

int BRENDiskPortToContainer(int portType, int32_t *pContainer) {
    if (!pContainer) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    switch (portType) {
    case BREN_PORT_INTERNAL: *pContainer = BREN_CONTAINER_CHASSIS; return 0;
    case BREN_PORT_ESATA: *pContainer = BREN_CONTAINER_ESATA; return 0;
    case BREN_PORT_EUNIT: *pContainer = BREN_CONTAINER_EBOX; return 0;
    case BREN_PORT_USB:
    case BREN_PORT_USB_CLASS:
    case BREN_PORT_SDCARD: *pContainer = BREN_CONTAINER_USB; return 0;
    case BREN_PORT_CACHE: *pContainer = BREN_CONTAINER_CACHE; return 0;
    case BREN_PORT_SYSTEM: *pContainer = BREN_CONTAINER_SYSTEM; return 0;
    default: BLOG(LOG_DEBUG, "Unknown diskType"); return -1;
    }
}
