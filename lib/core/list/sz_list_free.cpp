#include <cstdlib>

#include "core/list.h"

void BLIBCSzListFree(SzList *pList) { std::free(pList); }
