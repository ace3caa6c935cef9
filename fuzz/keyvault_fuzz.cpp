// Feeds arbitrary bytes to the key vault's readers of outside data: the
// processor text of the legacy key, the internal interface count, the MAC
// address lines and the sealed vault file.  The first byte picks the
// reader; the text comes from a memory stream or an anonymous memory file,
// so nothing on disk is touched.
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_mem_file.h"
#include "keyvault/keyvault_internal.h"

namespace {

// The hash lengths the readers are asked for, the edges of BLAKE2b's range
// and one beyond each.
const size_t kLengths[] = {16, 24, 32, 64, 15, 65};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    static const bool ready = sodium_init() >= 0;
    if (!ready) return 0;
    const size_t cb = kLengths[(data[0] >> 2) % (sizeof kLengths / sizeof *kLengths)];
    const std::string text(reinterpret_cast<const char *>(data + 3), size - 3);
    unsigned char out[64];
    switch (data[0] & 3) {
    case 0: {
        FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        if (!fp) return 0;
        const int ok = updater::vault::LegacyCpuHashFrom(fp, out, cb);
        std::fclose(fp);
        if (ok && (cb < 16 || cb > 64)) __builtin_trap();
        break;
    }
    case 1: {
        FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        if (!fp) return 0;
        const unsigned long n = updater::vault::NetifCountRead(fp);
        std::fclose(fp);
        if (n > 65535) __builtin_trap();
        break;
    }
    case 2: {
        // Bytes 1 and 2 are the interface count.
        const unsigned long count = (static_cast<unsigned long>(data[1]) << 8 | data[2]) % 4096;
        FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        if (!fp) return 0;
        const int ok = updater::vault::MacHashFrom(fp, count, out, cb);
        std::fclose(fp);
        // Each address takes a line of 13 characters.
        if (ok && (count == 0 || text.size() < count * 13)) __builtin_trap();
        break;
    }
    default: {
        static const MemFile file;
        if (!file.Fill(text.data(), text.size())) return 0;
        // Opened afresh, as the vault is, so the read starts at its head.
        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 0;
        unsigned char sealed[VAULT_FILE_SIZE];
        const int ok = updater::vault::SealedReadFd(fd, sealed, (data[1] & 1) != 0);
        ::close(fd);
        // Only a file of exactly 512 bytes is taken, and taken whole.
        if (ok != (text.size() == 512 ? 1 : 0)) __builtin_trap();
        if (ok && std::memcmp(sealed, text.data(), 512) != 0) __builtin_trap();
        break;
    }
    }
    return 0;
}
