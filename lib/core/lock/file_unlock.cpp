#include <sys/file.h>

#include <cstdio>

#include "core/error.h"
#include "core/lock.h"

int BLIBCFileUnlock(unsigned int mask) {
    int result = 0;
    for (BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit != 0; ++row) {
        if (!row->stream || !(row->bit & mask)) continue;
        if (row->count > 1) {
            --row->count;
            continue;
        }
        if (flock(fileno(row->stream), LOCK_UN) != 0) {
            BLIBC_SET_ERR(BLIBC_ERR_UNLOCK);
            result = -1;
        }
        if (std::fclose(row->stream) != 0) result = -1;
        row->stream = nullptr;
        row->count = 0;
    }
    return result;
}
