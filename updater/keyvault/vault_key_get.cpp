#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

int BRENVaultKeyGet(unsigned char *pKey) {
    if (!pKey) return 0;
    return updater::vault::KeyDerive(pKey, BRENVaultCpuHash);
}
