#include <new>
#include <string>

#include "core/error.h"
#include "core/list.h"
#include "core/str.h"

int BLIBCStrTok(const char *szText, const char *szSep, SzList **ppList) {
    if (!szText || !szSep || !ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    try {
        std::string copy(szText);
        char *cursor = copy.data();
        int count = 0;
        while (char *field = BLIBCStrSepNonEmpty(&cursor, szSep)) {
            if (BLIBCSzListPush(ppList, field) < 0) return -1;
            ++count;
        }
        return count;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
