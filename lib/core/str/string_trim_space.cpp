#include "core/error.h"
#include "core/str.h"
#include "str/str_internal.h"

int BLIBCStrTrimSpace(char *szText, char *szDest) {
    if (!szText || (szDest && bren::str::DestInsideText(szText, szDest))) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    return bren::str::TrimInto(szText, szDest, "\t\n\r ", true);
}
