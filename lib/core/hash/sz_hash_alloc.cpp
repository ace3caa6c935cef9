#include "core/hash.h"

SzHash *BLIBCSzHashAlloc(int cbPool) {
    if (cbPool < 512) cbPool = 512;
    return BLIBCSzHashAllocEx(31, cbPool);
}
