#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/file.h"
#include "core/hash.h"
#include "file/file_internal.h"

int BLIBCFileSetPair(const char *szFile, const SzHash *pHash, const char *szFormat) {
    if (!szFile || !pHash) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // A format that cannot be written must not cost the old content.
    if (!BLIBCFileCheckFormat(szFormat)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    FILE *fp = bren::file::OpenForWrite(szFile, false);
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    int result = BLIBCSzHashFileHash2File(fp, nullptr, pHash, szFormat);
    // The pairs sit in the stream's buffer until the flush: a full disk only
    // shows here, and must not pass for a written file.
    const bool flushed = std::fflush(fp) == 0 && !std::ferror(fp);
    (void)::fsync(fileno(fp));
    const bool closed = std::fclose(fp) == 0;
    if (result == 0 && (!flushed || !closed)) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        result = -1;
    }
    return result;
}
