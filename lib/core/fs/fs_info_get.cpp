#include <cstdlib>

#include "core/fs.h"
#include "core/list.h"
#include "core/log.h"

int BRENFSInfoGet(const char *szPath, FS_INFO **ppFSInfo) {
    if (!szPath || !ppFSInfo) {
        BLOG_ERR("bad parameter");
        return -1;
    }
    *ppFSInfo = nullptr;
    SzList *pList = BLIBCSzListAlloc(1024);
    if (!pList) return -1;
    if (BLIBCSzListPush(&pList, szPath) < 0) {
        BLIBCSzListFree(pList);
        return -1;
    }
    FS_INFO **rgp = nullptr;
    const int count = FSInfoGetAll(pList, &rgp);
    BLIBCSzListFree(pList);
    if (!rgp) {
        BLOG_ERR("FSInfoGetAll(): rgpFSInfo is NULL");
        return count;
    }
    *ppFSInfo = rgp[0];
    std::free(rgp);
    return count;
}
