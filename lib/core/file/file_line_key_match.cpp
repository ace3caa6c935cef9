/*
 * Tests whether a line holds a given key. MatchKey cuts the line in place, so the caller's text
 * may change.
 */
#include <new>

#include "core/error.h"
#include "core/file.h"
#include "file/file_internal.h"

int BLIBCFileLineKeyMatch(char *szLine, const char *szKey) {
    if (!szLine || !szKey) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    try {
        char *keyField;
        char *value;
        return bren::file::MatchKey(szLine, szKey, &keyField, &value) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}
