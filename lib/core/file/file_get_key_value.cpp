#include <cstring>
#include <new>

#include "core/error.h"
#include "core/file.h"
#include "core/str.h"
#include "core/util.h"
#include "file/file_internal.h"

int BLIBCFileGetKeyValue(const char *szFile, const char *szKey, char *szValue, int cbValue, int flags) {
    if (flags < 0 || !szFile || !szKey || (!szValue && cbValue != 0)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    return bren::FileGetKeyValueFrom(fp.get(), szKey, szValue, cbValue, flags);
}

int bren::FileGetKeyValueFrom(FILE *fp, const char *szKey, char *szValue, int cbValue, int flags) {
    if (!fp || flags < 0 || !szKey || (!szValue && cbValue != 0)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    try {
        bren::file::LineReader reader(fp);
        int n = 0;
        while (reader.Next()) {
            // The match cuts the reader's own buffer: the next line overwrites it.
            char *keyField;
            char *value;
            if (!bren::file::MatchKey(reader.Line(), szKey, &keyField, &value)) continue;
            value[std::strcspn(value, "\n")] = '\0';
            const int len = BLIBCStrTrimSpace(value, nullptr);
            n = len > 0 ? len + 1 : 0;
            // Every occurrence that fits is copied, so with the last-occurrence
            // flag the buffer always holds the value whose length is returned.
            if (n > 0 && szValue && n <= cbValue) std::memcpy(szValue, value, static_cast<size_t>(n));
            if (!(flags & BLIBC_FILE_KEY_LAST)) break;
        }
        if (reader.Failed()) {
            BLIBC_SET_ERR(BLIBC_ERR_READ);
            return -1;
        }
        if (szValue && n > cbValue) {
            BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
            return -1;
        }
        if (n == 0) {
            BLIBC_SET_ERR(BLIBC_ERR_KEY_NOT_FOUND);
            return 0;
        }
        return n;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
