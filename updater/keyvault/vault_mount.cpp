#include "hw/boot_lock.h"
#include "keyvault/keyvault.h"

namespace {

constexpr int kAttempts = 5;

}  // namespace

int BRENVaultMount() {
    for (int i = 0; i < kAttempts; ++i) {
        if (BRENBootPartLock() == 0) return 1;
        // A failed lock holds nothing.  What may still block the next
        // attempt is a mount left on the mount point by a holder that died;
        // it is taken off under the boot semaphore, whose wait the unlock
        // then balances, so no other holder loses its lock or its count.
        if (BRENBootWait()) BRENBootPartUnlock();
    }
    return 0;
}
