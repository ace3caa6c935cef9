#include <sys/file.h>

#include <cstdio>

#include "core/error.h"
#include "core/lock.h"
#include "lock/lock_internal.h"

namespace {

enum class Attempt { kAllTaken, kRetry, kRefused };

// One pass over the table.  Everything touched by a pass that does not take
// every wanted row is released again, so the table is left as it was.
Attempt TryOnce(unsigned int wanted, int operation) {
    unsigned int touched = 0;
    unsigned int taken = 0;
    for (BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit != 0; ++row) {
        if (!(row->bit & wanted)) continue;
        if (row->stream) {
            ++row->count;
            touched |= row->bit;
            if (row->operation == (LOCK_SH | LOCK_NB) && operation == (LOCK_EX | LOCK_NB)) {
                BLIBCFileUnlock(touched);
                return Attempt::kRefused;
            }
            taken |= row->bit;
            continue;
        }
        FILE *fp = std::fopen(row->path, "r");
        if (!fp) continue;
        row->stream = fp;
        row->count = 1;
        touched |= row->bit;
        if (flock(fileno(fp), operation) != 0) break;
        row->operation = operation;
        taken |= row->bit;
    }
    if (taken == wanted) return Attempt::kAllTaken;
    BLIBCFileUnlock(touched);
    return Attempt::kRetry;
}

}  // namespace

int BLIBCFileLock(unsigned int lockWord, int timeout) {
    if (BLIBCFileLockCheckDir() != 0) return -1;
    unsigned int wanted = lockWord & ~0xFu;
    int operation = static_cast<int>(lockWord & 0xFu);
    if (timeout >= -1) {
        bren::lock::RetryBudget budget(timeout);
        do {
            Attempt result = TryOnce(wanted, operation);
            if (result == Attempt::kAllTaken) return 0;
            if (result == Attempt::kRefused) break;
        } while (budget.WaitForNext());
    }
    BLIBC_SET_ERR(BLIBC_ERR_LOCK);
    return -1;
}
