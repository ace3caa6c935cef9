#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/util.h"
#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

namespace {

// The new vault is written beside the old one and renamed over it, so that
// a failed write never leaves the only copy of the record truncated.
constexpr const char kVaultNew[] = VAULT_PATH ".new";

// The steps' names in the messages.
const char *StepName(bren::ReplaceStep step) {
    switch (step) {
    case bren::ReplaceStep::Create: return "open";
    case bren::ReplaceStep::Write:
    case bren::ReplaceStep::Flush: return "write";
    case bren::ReplaceStep::Close: return "close";
    case bren::ReplaceStep::Rename: return "rename";
    default: return "fsync";
    }
}

}  // namespace

int BRENVaultFlush(const unsigned char *pBuf, size_t cbBuf) {
    using namespace updater::vault;
    if (!pBuf || cbBuf != VAULT_RECORD_SIZE) return 0;
    Key key;
    Nonce nonce;
    if (!SecretsGet(key, nonce, false)) return 0;
    unsigned char sealed[VAULT_FILE_SIZE];
    if (crypto_secretbox_easy(sealed, pBuf, cbBuf, nonce.bytes, key.bytes) != 0) {
        syslog(LOG_CRIT, "unable to flush the Vault (encrypt)");
        return 0;
    }
    // The mount point is synced after the rename: only then does the new
    // record outlive a power loss.
    const bren::ReplaceStep step = bren::FileReplace(
        VAULT_PATH, [&sealed](FILE *fp) { return bren::WriteAll(fileno(fp), sealed, sizeof sealed); }, {},
        {.szName = kVaultNew, .flags = O_SYNC, .mode = 0400});
    if (step != bren::ReplaceStep::Done) {
        syslog(LOG_CRIT, "unable to flush the Vault (%s), %s", StepName(step), std::strerror(errno));
        return 0;
    }
    return 1;
}
