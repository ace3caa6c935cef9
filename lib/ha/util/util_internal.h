#pragma once

#include <cstdio>

namespace bren::ha::util {

struct LockRow {
    int type;
    const char *path;
};

// The lock files, one row per type; the type equals the row number.
inline constexpr int kLockRowCount = 16;
extern const LockRow kLockRows[kLockRowCount];

// The original host name file's first line read from fp, without its line
// end, into the HA_HOSTNAME_MAX bytes of szBuf: true for a non-empty name
// (szBuf is left alone otherwise).
bool OriginalHostnameRead(FILE *fp, char *szBuf);

}  // namespace bren::ha::util
