#include <cstdio>

#include "core/lock.h"

int BLIBCFileLockTableClose(void) {
    int result = 0;
    for (BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit != 0; ++row) {
        row->count = 0;
        if (row->stream && std::fclose(row->stream) != 0) result = -1;
        row->stream = nullptr;
    }
    return result;
}
