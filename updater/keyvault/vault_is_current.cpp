#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

int BRENVaultIsCurrent() {
    using namespace updater::vault;
    Key key;
    Nonce nonce;
    if (!SecretsGet(key, nonce, false)) return 0;
    unsigned char sealed[VAULT_FILE_SIZE];
    if (!SealedRead(sealed, false)) return 0;
    SecureBuffer record(VAULT_RECORD_SIZE);
    if (!record) return 0;
    return crypto_secretbox_open_easy(record.get(), sealed, sizeof sealed, nonce.bytes, key.bytes) == 0 ? 1 : 0;
}
