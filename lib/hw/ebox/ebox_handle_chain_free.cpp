#include <cstdlib>

#include "hw/ebox.h"

void BRENEBoxHandleChainFree(BRENEBoxHandle *pFirst) {
    while (pFirst) {
        BRENEBoxHandle *next = pFirst->pNext;
        std::free(pFirst);
        pFirst = next;
    }
}
