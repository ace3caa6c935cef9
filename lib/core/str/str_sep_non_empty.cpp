#include <cstring>

#include "core/str.h"

char *BLIBCStrSepNonEmpty(char **pszCursor, const char *szSep) {
    if (!pszCursor || !*pszCursor || !szSep) return nullptr;
    char *field;
    while ((field = strsep(pszCursor, szSep)) != nullptr) {
        if (*field != '\0') return field;
    }
    return nullptr;
}
