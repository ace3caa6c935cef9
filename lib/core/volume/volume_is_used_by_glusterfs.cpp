#include "core/conf.h"
#include "core/file.h"
#include "core/list.h"
#include "core/log.h"
#include "core/serial.h"
#include "core/volume.h"

int BRENVolumeIsUsedByGlusterfs(const char *szPath) {
    if (!szPath) {
        BLOG_ERR("Bad Parameter.");
        return -1;
    }
    const int storageNode = BRENGlusterIsStorageNode();
    if (storageNode < 0) {
        BLOG_ERR("Failed to check storage node of glusterservice.");
        return storageNode;
    }
    if (storageNode == 0) return 0;

    VOL_ROOT root;
    if (BRENVolumePathParseEx(szPath, &root) != 0) return -1;
    const bool examined = root.kind == VOL_KIND_INTERNAL ||
                          (root.kind == VOL_KIND_EUNIT && BLIBCConfSupportDualHead() == 1);
    if (!examined) return 0;

    SzList *pList = BLIBCSzListAlloc(1024);
    if (!pList) {
        BLOG_ERR("Failed to alloc list.");
        return -1;
    }
    const int n = BLIBCFileEnumDir(root.szRoot, "@brick", &pList, 0);
    BLIBCSzListFree(pList);
    if (n < 0) return n;
    return n > 0 ? 1 : 0;
}
