#include <cstring>

#include "core/error.h"
#include "core/list.h"
#include "core/log.h"

int BLIBCSzListDump2Str(const SzList *pList, const char *szSep, char *szBuf, int cbBuf) {
    if (!pList || !szSep || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Parameter error");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    const size_t cbSep = std::strlen(szSep);
    size_t len = 0;
    for (int i = 0; i < pList->nItem; ++i) {
        const char *item = pList->rgszItem[i];
        const size_t cbItem = std::strlen(item);
        const size_t cbJoin = i > 0 ? cbSep : 0;
        if (len + cbJoin + cbItem >= static_cast<size_t>(cbBuf)) {
            BLIBC_SET_ERR(BLIBC_ERR_JOIN_TOO_LONG);
            return -1;
        }
        std::memcpy(szBuf + len, szSep, cbJoin);
        std::memcpy(szBuf + len + cbJoin, item, cbItem);
        len += cbJoin + cbItem;
    }
    return static_cast<int>(len);
}
