#include <sodium.h>

#include <cstring>

#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

namespace {

// The processor signature of leaf 1 and the brand string of the extended
// leaves.  Taken as the processor gives them, so a vault sealed on this
// machine keeps opening here.
void CpuIdentity(unsigned char (&sig)[4], char (&brand)[49]) {
    unsigned int a, b, c, d;
    __cpuid(1, a, b, c, d);
    for (int i = 0; i < 4; ++i) sig[i] = static_cast<unsigned char>(a >> (8 * i));
    unsigned int regs[12];
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        __cpuid(0x80000002u + leaf, regs[4 * leaf], regs[4 * leaf + 1], regs[4 * leaf + 2], regs[4 * leaf + 3]);
    }
    std::memcpy(brand, regs, 48);
    brand[48] = '\0';
}

}  // namespace

int BRENVaultCpuHash(unsigned char *pOut, size_t cbOut) {
    if (!pOut || !updater::vault::HashLengthOk(cbOut)) return 0;
    unsigned char sig[4];
    char brand[49];
    CpuIdentity(sig, brand);
    crypto_generichash_state state;
    if (crypto_generichash_init(&state, nullptr, 0, cbOut) != 0) return 0;
    crypto_generichash_update(&state, sig, sizeof sig);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(brand), std::strlen(brand));
    return crypto_generichash_final(&state, pOut, cbOut) == 0 ? 1 : 0;
}

#else

// The processor identity is read with CPUID; other processors have no
// current key.
int BRENVaultCpuHash(unsigned char *, size_t) { return 0; }

#endif
