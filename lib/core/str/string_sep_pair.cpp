#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/list.h"
#include "core/str.h"

int BLIBCStrSepPair(const char *szText, SzList **ppList) {
    if (!szText || !ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    try {
        std::string copy(szText);
        char *rest = copy.data();
        char *key = strsep(&rest, "=");
        BLIBCStrTrimSpace(key, nullptr);
        if (*key == '\0' || !rest) {
            BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
            return -1;
        }
        if (BLIBCSzListPush(ppList, key) < 0) return -1;
        BLIBCStrTrimSpace(rest, nullptr);
        if (BLIBCSzListPush(ppList, rest) < 0) return -1;
        return 0;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
