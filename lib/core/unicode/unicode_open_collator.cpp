#include <unicode/ucol.h>

#include <atomic>
#include <mutex>

#include "core/error.h"
#include "core/unicode.h"

namespace {

std::atomic<UCollator *> gCollator{nullptr};
std::mutex gOpenLock;

}  // namespace

// One root collator for the whole process, never closed.
UCollator *BLIBCUnicodeOpenCollator() {
    if (UCollator *pColl = gCollator.load(std::memory_order_acquire)) return pColl;
    std::lock_guard<std::mutex> hold(gOpenLock);
    if (UCollator *pColl = gCollator.load(std::memory_order_relaxed)) return pColl;
    UErrorCode status = U_ZERO_ERROR;
    UCollator *pColl = ucol_open("", &status);
    if (U_FAILURE(status) || !pColl) {
        if (pColl) ucol_close(pColl);
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return nullptr;
    }
    gCollator.store(pColl, std::memory_order_release);
    return pColl;
}
