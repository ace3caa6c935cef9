#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

int BRENVaultLoadLegacy(unsigned char *pBuf, size_t cbBuf) { return updater::vault::Load(pBuf, cbBuf, true); }
