#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/str.h"
#include "core/util.h"
#include "file/file_internal.h"

int BLIBCFileEnumSection(const char *szFile, SzList **ppList) {
    if (!szFile || !ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    bren::file::LineReader reader(fp.get());
    while (reader.Next()) {
        char *line = reader.Line();
        if (!BLIBCFileIsSectionLine(line, static_cast<int>(reader.Length()))) continue;
        // Header lines are read into a buffer of 1024 bytes.
        if (reader.Length() > 1023) {
            BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
            return -1;
        }
        BLIBCStrTrimSpace(line, nullptr);
        char *open = std::strchr(line, '[');
        char *close = std::strrchr(line, ']');
        *close = '\0';
        if (BLIBCSzListPush(ppList, open + 1) < 0) return -1;
    }
    if (reader.Failed()) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    return (*ppList)->nItem;
}
