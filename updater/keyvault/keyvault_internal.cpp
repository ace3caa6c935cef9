#include "keyvault/keyvault_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/util.h"

namespace updater::vault {

SecureBuffer::SecureBuffer(size_t size) {
    if (sodium_init() < 0) return;
    p_ = static_cast<unsigned char *>(sodium_malloc(size));
    if (p_) size_ = size;
}

SecureBuffer::~SecureBuffer() {
    if (p_) sodium_free(p_);
}

bool HashLengthOk(size_t cb) { return cb >= crypto_generichash_BYTES_MIN && cb <= crypto_generichash_BYTES_MAX; }

int KeyDerive(unsigned char *pKey, int (*cpuHash)(unsigned char *, size_t)) {
    crypto_generichash_state state;
    unsigned char part[kPartSize] = {};
    bren::ScopeExit wipe([&] {
        sodium_memzero(part, sizeof part);
        sodium_memzero(&state, sizeof state);
    });
    if (crypto_generichash_init(&state, nullptr, 0, VAULT_KEY_SIZE) != 0) return 0;
    int (*const parts[])(unsigned char *, size_t) = {BRENVaultSerialHash, BRENVaultMacHash, cpuHash};
    for (auto hash : parts) {
        if (!hash(part, sizeof part)) return 0;
        if (crypto_generichash_update(&state, part, sizeof part) != 0) return 0;
    }
    return crypto_generichash_final(&state, pKey, VAULT_KEY_SIZE) == 0 ? 1 : 0;
}

int LegacyCpuHash(unsigned char *pOut, size_t cbOut) {
    if (!pOut || !HashLengthOk(cbOut)) return 0;
    bren::UniqueFile fp(std::fopen(VAULT_CPUINFO_PATH, "re"));
    if (!fp) return 0;
    return LegacyCpuHashFrom(fp.get(), pOut, cbOut);
}

int LegacyCpuHashFrom(FILE *fp, unsigned char *pOut, size_t cbOut) {
    if (!fp || !pOut || !HashLengthOk(cbOut)) return 0;
    crypto_generichash_state state;
    if (crypto_generichash_init(&state, nullptr, 0, cbOut) != 0) return 0;
    char *line = nullptr;
    size_t cap = 0;
    ssize_t n;
    while ((n = getline(&line, &cap, fp)) >= 0) {
        if (std::strstr(line, "cpu MHz\t\t:") || std::strstr(line, "bogomips\t:")) continue;
        crypto_generichash_update(&state, reinterpret_cast<unsigned char *>(line), static_cast<size_t>(n));
    }
    std::free(line);
    const bool readOk = !std::ferror(fp);
    const bool done = crypto_generichash_final(&state, pOut, cbOut) == 0;
    return readOk && done ? 1 : 0;
}

int LegacyKeyGet(unsigned char *pKey) { return KeyDerive(pKey, LegacyCpuHash); }

int NonceGet(unsigned char *pNonce) { return BRENVaultSerialHash(pNonce, VAULT_NONCE_SIZE); }

int SecretsGet(Key &key, Nonce &nonce, bool fLegacy) {
    if (!(fLegacy ? LegacyKeyGet(key.bytes) : BRENVaultKeyGet(key.bytes))) {
        syslog(LOG_ERR, fLegacy ? "fail to get legacy key" : "fail to get key");
        return 0;
    }
    if (!NonceGet(nonce.bytes)) {
        syslog(LOG_ERR, "fail to get nonce");
        return 0;
    }
    return 1;
}

int SealedRead(unsigned char (&sealed)[VAULT_FILE_SIZE], bool fLoud) {
    // A FIFO planted in place of the vault must not block the open.
    bren::UniqueFd fd(::open(VAULT_PATH, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        if (fLoud) syslog(LOG_CRIT, "unable to load the Vault (open), %s", std::strerror(errno));
        return 0;
    }
    if (!SealedReadFd(fd.get(), sealed, fLoud)) return 0;
    if (::close(fd.release()) != 0) syslog(LOG_CRIT, "unable to load the Vault (close), %s", std::strerror(errno));
    return 1;
}

int SealedReadFd(int fd, unsigned char (&sealed)[VAULT_FILE_SIZE], bool fLoud) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) {
        if (fLoud) syslog(LOG_CRIT, "invalid Vault: !S_ISREG");
        return 0;
    }
    if (st.st_size != VAULT_FILE_SIZE) {
        if (fLoud) syslog(LOG_CRIT, "invalid Vault: st_size");
        return 0;
    }
    std::memset(sealed, 0, sizeof sealed);
    size_t got = 0;
    while (got < sizeof sealed) {
        const ssize_t n = ::read(fd, sealed + got, sizeof sealed - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != sizeof sealed) {
        syslog(LOG_ERR, "unable to read the Vault");
        return 0;
    }
    return 1;
}

int Load(unsigned char *pBuf, size_t cbBuf, bool fLegacy) {
    if (!pBuf || cbBuf != VAULT_RECORD_SIZE) return 0;
    Key key;
    Nonce nonce;
    if (!SecretsGet(key, nonce, fLegacy)) return 0;
    unsigned char sealed[VAULT_FILE_SIZE];
    if (!SealedRead(sealed, true)) return 0;
    if (crypto_secretbox_open_easy(pBuf, sealed, sizeof sealed, nonce.bytes, key.bytes) != 0) {
        syslog(LOG_ERR, "fail to decrypt vault");
        return 0;
    }
    return 1;
}

}  // namespace updater::vault
