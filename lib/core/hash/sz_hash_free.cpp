#include <cstdlib>

#include "core/hash.h"

void BLIBCSzHashFree(SzHash *pHash) { std::free(pHash); }
