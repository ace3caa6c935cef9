#include <sodium.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/util.h"
#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

namespace {

constexpr size_t kMacSize = 6;
// Twelve hexadecimal digits and the line end.
constexpr size_t kMacLineLen = 13;

// The number of internal interfaces, 1 to 65535; 0 when unreadable.
unsigned long NetifCount() {
    bren::UniqueFile fp(std::fopen(VAULT_NETIF_NUM_PATH, "re"));
    if (!fp) return 0;
    return updater::vault::NetifCountRead(fp.get());
}

bool ParseMacLine(const char *line, unsigned char *mac) {
    for (size_t i = 0; i < kMacLineLen - 1; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
    }
    if (line[kMacLineLen - 1] != '\n' || line[kMacLineLen] != '\0') return false;
    unsigned int b[kMacSize];
    if (std::sscanf(line, "%02x%02x%02x%02x%02x%02x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) return false;
    for (size_t i = 0; i < kMacSize; ++i) mac[i] = static_cast<unsigned char>(b[i]);
    return true;
}

}  // namespace

int BRENVaultMacHash(unsigned char *pOut, size_t cbOut) {
    if (!pOut || !updater::vault::HashLengthOk(cbOut)) return 0;
    const unsigned long count = NetifCount();
    if (count == 0) return 0;
    bren::UniqueFile fp(std::fopen(VAULT_MAC_ADDRESSES_PATH, "re"));
    if (!fp) return 0;
    return updater::vault::MacHashFrom(fp.get(), count, pOut, cbOut);
}

namespace updater::vault {

unsigned long NetifCountRead(FILE *fp) {
    char text[32] = "";
    if (!fp || !std::fgets(text, sizeof text, fp)) return 0;
    if (!std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
    char *end = nullptr;
    errno = 0;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (errno != 0) return 0;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0' || n < 1 || n > 65535) return 0;
    return n;
}

int MacHashFrom(FILE *fp, unsigned long count, unsigned char *pOut, size_t cbOut) {
    if (!fp || !pOut || !HashLengthOk(cbOut) || count == 0) return 0;
    SecureBuffer macs(count * kMacSize);
    if (!macs) return 0;
    char line[kMacLineLen + 3];
    bool ok = true;
    for (unsigned long i = 0; ok && i < count; ++i) {
        ok = std::fgets(line, sizeof line, fp) && ParseMacLine(line, macs.get() + i * kMacSize);
    }
    sodium_memzero(line, sizeof line);
    if (!ok) return 0;
    return crypto_generichash(pOut, cbOut, macs.get(), macs.size(), nullptr, 0) == 0 ? 1 : 0;
}

}  // namespace updater::vault
