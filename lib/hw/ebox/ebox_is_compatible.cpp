#include <syslog.h>

#include "core/error.h"
#include "core/list.h"
#include "hw/ebox.h"
#include "hw/slot.h"

int BRENEBoxIsCompatible(const char *szUnitName) {
    if (!szUnitName) {
        syslog(LOG_ERR, "%s:%d %s(%d): Invalid arguments!", __FILE__, __LINE__, __FILE__, __LINE__);
        return -1;
    }
    SzList *pList = BLIBCSzListAlloc(32);
    if (!pList) {
        syslog(LOG_ERR, "%s:%d %s(%d): Failed to allocate list, errno=0x%X", __FILE__, __LINE__, __FILE__, __LINE__,
               BLIBCErrGet());
        return -1;
    }
    int pos = -1;
    if (BRENFdtNodeList(&pList) != 0)
        syslog(LOG_ERR, "%s:%d %s(%d): Failed to get EBox Unit Compatible List", __FILE__, __LINE__, __FILE__,
               __LINE__);
    else
        pos = BLIBCSzListFind(pList, szUnitName);
    BLIBCSzListFree(pList);
    return pos < 0 ? -1 : pos;
}
