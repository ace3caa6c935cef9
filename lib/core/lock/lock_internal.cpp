#include "lock/lock_internal.h"

#include <unistd.h>

namespace bren::lock {

bool RetryBudget::WaitForNext() {
    if (timeout_ == 0) return false;
    if (timeout_ != -1 && used_ >= limit_) return false;
    usleep(kRetryMicroseconds);
    used_ += 5;
    return true;
}

}  // namespace bren::lock
