#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "core/cksum.h"
#include "core/error.h"
#include "core/util.h"
#include "lib/cksum/cksum_internal.h"

namespace {

int Match(const char *szCksum, const char *szSize) {
    // The file lies in world-writable /tmp: only our own regular file counts.
    bren::UniqueFd fd(bren::OpenRegularNoFollow(bren::cksum::kTmpPath, O_RDONLY));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid()) return BLIBC_ERR_OPEN;
    bren::UniqueFile fp(::fdopen(fd.get(), "r"));
    if (!fp) return BLIBC_ERR_OPEN;
    fd.release();
    return bren::cksum::TmpMatchStream(fp.get(), szCksum, szSize);
}

}  // namespace

namespace bren::cksum {

int TmpMatchStream(FILE *fp, const char *szCksum, const char *szSize) {
    char line[kLineSize];
    if (!std::fgets(line, sizeof line, fp) || line[0] == '\0' || line[0] == '\n') return BLIBC_ERR_CKSUM_MISMATCH;
    const char *p = line;
    std::string cksum, size;
    if (!NextField(&p, 15, &cksum) || !NextField(&p, 15, &size)) return BLIBC_ERR_CKSUM_MISMATCH;
    return cksum == szCksum && size == szSize ? 0 : BLIBC_ERR_CKSUM_MISMATCH;
}

}  // namespace bren::cksum

int BLIBCCksumTmpMatch(const char *szCksum, const char *szSize) {
    if (!szCksum || !szSize) return BLIBC_ERR_CKSUM_MISMATCH;
    try {
        return Match(szCksum, szSize);
    } catch (const std::bad_alloc &) {
        return BLIBC_ERR_NO_MEMORY;
    }
}
