#include <cstring>
#include <new>

#include "core/error.h"
#include "core/list.h"
#include "core/str.h"
#include "str/str_internal.h"

int BLIBCStrSep(const char *szText, const char *szSep, SzList **ppList) {
    if (!szText || !szSep || !ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    try {
        return bren::str::PushFields(szText, szSep, ppList, strsep);
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
