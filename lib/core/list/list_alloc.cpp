#include <cstdlib>

#include "core/error.h"
#include "core/list.h"
#include "list/list_internal.h"

SzList *BLIBCSzListAlloc(int cbSize) {
    if (cbSize < 512) cbSize = 512;
    auto *pList = static_cast<SzList *>(std::malloc(static_cast<size_t>(cbSize)));
    if (!pList) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return nullptr;
    }
    bren::list::InitBlock(pList, cbSize);
    return pList;
}
