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

int WriteNew(const unsigned char (&sealed)[VAULT_FILE_SIZE]) {
    bren::UniqueFd fd(bren::CreateFreshNoFollow(kVaultNew, O_WRONLY | O_SYNC, 0400));
    if (!fd) {
        syslog(LOG_CRIT, "unable to flush the Vault (open), %s", std::strerror(errno));
        return 0;
    }
    if (!bren::WriteAll(fd.get(), sealed, sizeof sealed)) {
        syslog(LOG_CRIT, "unable to flush the Vault (write), %s", std::strerror(errno));
        return 0;
    }
    if (::fsync(fd.get()) != 0) {
        const int err = errno;
        fd.reset();
        syslog(LOG_CRIT, "unable to flush the Vault (fsync), %s", std::strerror(err));
        return 0;
    }
    if (::close(fd.release()) != 0) {
        syslog(LOG_CRIT, "unable to flush the Vault (close), %s", std::strerror(errno));
        return 0;
    }
    return 1;
}

void SyncMountPoint() {
    bren::UniqueFd dir(::open(BOOT_LOCK_MOUNT_POINT, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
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
    if (!WriteNew(sealed)) {
        ::unlink(kVaultNew);
        return 0;
    }
    if (::rename(kVaultNew, VAULT_PATH) != 0) {
        syslog(LOG_CRIT, "unable to flush the Vault (rename), %s", std::strerror(errno));
        ::unlink(kVaultNew);
        return 0;
    }
    SyncMountPoint();
    return 1;
}
