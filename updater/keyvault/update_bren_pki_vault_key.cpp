#include <sodium.h>
#include <unistd.h>

#include <new>
#include <string>

#include "core/log.h"
#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

namespace {

// The packages' own copies of the PKI library, the ".so" before the ".so.6"
// of each package; a missing copy is no failure.
void PackageLibrariesRemove() {
    for (const char *szPkg : kVaultPkiPackages) {
        const std::string dir = std::string(VAULT_PKG_ROOT) + szPkg + "/target/lib/";
        ::unlink((dir + VAULT_PKI_LIB).c_str());
        ::unlink((dir + VAULT_PKI_LIB_SONAME).c_str());
    }
}

int Rekey() {
    if (BRENVaultIsCurrent()) {
        BLOG_ERR("new vault, skip update");
        return 0;
    }
    updater::vault::SecureBuffer record(VAULT_RECORD_SIZE);
    if (!record || !BRENVaultLoadLegacy(record.get(), record.size())) {
        BLOG_ERR("UpdateBrenPKIVaultKey fail (load)");
        return -1;
    }
    if (!BRENVaultFlush(record.get(), record.size())) {
        BLOG_ERR("UpdateBrenPKIVaultKey fail (flush)");
        return -1;
    }
    PackageLibrariesRemove();
    return 0;
}

}  // namespace

int UpdateBrenPKIVaultKey() {
    if (sodium_init() < 0) return -1;
    // A mount that failed holds neither the partition nor the boot lock, so
    // there is nothing to unmount.
    if (!BRENVaultMount()) {
        BLOG_ERR("UpdateBrenPKIVaultKey fail (open)");
        return -1;
    }
    int result;
    try {
        result = Rekey();
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while re-keying the vault");
        result = -1;
    }
    if (!BRENVaultUnmount()) BLOG_ERR("UpdateBrenPKIVaultKey fail (close)");
    return result;
}
