#include "hw/boot_lock.h"
#include "keyvault/keyvault.h"

namespace {

constexpr int kAttempts = 5;

}  // namespace

int BRENVaultUnmount() {
    for (int i = 0; i < kAttempts; ++i) {
        if (BRENBootPartUnlock() == 0) return 1;
    }
    return 0;
}
