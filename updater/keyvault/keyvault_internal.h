// Shared pieces of the key vault: guarded memory for secrets, the key
// derivation, and the reading and opening of the sealed file.
#pragma once

#include <sodium.h>

#include <cstddef>
#include <cstdio>

#include "keyvault/keyvault.h"

namespace updater::vault {

// Part length of every identity hash fed into a key.
inline constexpr size_t kPartSize = 16;

// sodium_malloc'ed bytes, wiped and released with the owner.
class SecureBuffer {
public:
    explicit SecureBuffer(size_t size);
    ~SecureBuffer();
    SecureBuffer(const SecureBuffer &) = delete;
    SecureBuffer &operator=(const SecureBuffer &) = delete;

    unsigned char *get() const { return p_; }
    size_t size() const { return size_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    unsigned char *p_ = nullptr;
    size_t size_ = 0;
};

// A key or nonce on the stack, wiped when it goes out of scope.
template <size_t N>
struct Secret {
    unsigned char bytes[N] = {};
    Secret() = default;
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    ~Secret() { sodium_memzero(bytes, N); }
};
using Key = Secret<VAULT_KEY_SIZE>;
using Nonce = Secret<VAULT_NONCE_SIZE>;

// The hash lengths BLAKE2b allows.
bool HashLengthOk(size_t cb);

// BLAKE2b-256 over the serial hash, the MAC hash and cpuHash's part.
int KeyDerive(unsigned char *pKey, int (*cpuHash)(unsigned char *, size_t));
// The processor part of the legacy key: /proc/cpuinfo without its clock
// rate and BogoMIPS lines, which change from boot to boot.
int LegacyCpuHash(unsigned char *pOut, size_t cbOut);
// The same over cpuinfo text read from fp.
int LegacyCpuHashFrom(FILE *fp, unsigned char *pOut, size_t cbOut);
// The interface count text read from fp: 1 to 65535, or 0 when unusable.
unsigned long NetifCountRead(FILE *fp);
// The MAC hash of count MAC lines read from fp.
int MacHashFrom(FILE *fp, unsigned long count, unsigned char *pOut, size_t cbOut);
int LegacyKeyGet(unsigned char *pKey);
int NonceGet(unsigned char *pNonce);
// The key (the legacy one when fLegacy), then the nonce; each failure is
// logged.  1 with both, 0 otherwise.
int SecretsGet(Key &key, Nonce &nonce, bool fLegacy);

// Reads the sealed vault.  fLoud logs why an unsound file is refused (the
// loaders do; the currency check stays silent but for a short read).
int SealedRead(unsigned char (&sealed)[VAULT_FILE_SIZE], bool fLoud);
// The same from the vault opened at fd (which stays open).
int SealedReadFd(int fd, unsigned char (&sealed)[VAULT_FILE_SIZE], bool fLoud);
// Opens the vault with the legacy or the current key into pBuf.
int Load(unsigned char *pBuf, size_t cbBuf, bool fLegacy);

}  // namespace updater::vault
