#pragma once

namespace bren::ha::util {

struct LockRow {
    int type;
    const char *path;
};

// The lock files, one row per type; the type equals the row number.
inline constexpr int kLockRowCount = 16;
extern const LockRow kLockRows[kLockRowCount];

}  // namespace bren::ha::util
