// A machine identity for the key vault tests, and the vault's keys computed
// from it here, apart from the code under test: what a vault sealed on such
// a machine holds is the data format the PKI library relies on.
#pragma once

#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "keyvault/keyvault.h"
#include "sandbox.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vault_fixture {

inline constexpr const char kSerial[] = "2150PDN123456";
inline constexpr const char kNetifNum[] = "2\n";
inline constexpr const char kMacLines[] = "0011322a3b4c\n0011322A3B4D\n";
inline constexpr unsigned char kMacBytes[] = {0x00, 0x11, 0x32, 0x2a, 0x3b, 0x4c, 0x00, 0x11, 0x32, 0x2a, 0x3b, 0x4d};
// The clock-rate and BogoMIPS lines are the ones the legacy key skips.
inline constexpr const char kCpuinfo[] =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Celeron(R) J4125 CPU @ 2.00GHz\n"
    "cpu MHz\t\t: 1995.123\n"
    "flags\t\t: fpu vme de pse\n"
    "bogomips\t: 3993.60\n"
    "\n";
inline constexpr const char kCpuinfoKept[] =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Celeron(R) J4125 CPU @ 2.00GHz\n"
    "flags\t\t: fpu vme de pse\n"
    "\n";

inline void Identity(bren::sandbox::Root &root) {
    root.File("/proc/sys/kernel/bren_serial", std::string(kSerial) + "\n");
    root.File("/proc/sys/kernel/bren_internal_netif_num", kNetifNum);
    root.File("/proc/sys/kernel/bren_mac_addresses", kMacLines);
    root.File("/proc/cpuinfo", kCpuinfo);
    root.File("/etc.defaults/breninfo.conf", "support_xa=\"no\"\n");
    root.Directory("/var/packages");
}

inline std::string Hash(const std::string &in, size_t len) {
    std::string out(len, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), len,
                       reinterpret_cast<const unsigned char *>(in.data()), in.size(), nullptr, 0);
    return out;
}

inline std::string CpuPart() {
    std::string in;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int a, b, c, d;
    __cpuid(1, a, b, c, d);
    for (int i = 0; i < 4; ++i) in += static_cast<char>((a >> (8 * i)) & 0xFF);
    char brand[49] = {};
    for (unsigned int i = 0; i < 3; ++i) {
        __cpuid(0x80000002u + i, a, b, c, d);
        std::memcpy(brand + 16 * i, &a, 4);
        std::memcpy(brand + 16 * i + 4, &b, 4);
        std::memcpy(brand + 16 * i + 8, &c, 4);
        std::memcpy(brand + 16 * i + 12, &d, 4);
    }
    in += brand;
#endif
    return Hash(in, 16);
}

inline std::string SerialPart(size_t len = 16) { return Hash(kSerial, len); }
inline std::string MacPart() { return Hash(std::string(reinterpret_cast<const char *>(kMacBytes), sizeof kMacBytes), 16); }
inline std::string Nonce() { return SerialPart(24); }
inline std::string CurrentKey() { return Hash(SerialPart() + MacPart() + CpuPart(), 32); }
inline std::string LegacyKey() { return Hash(SerialPart() + MacPart() + Hash(kCpuinfoKept, 16), 32); }

// A record of the PKI library, opaque here.
inline std::string Record() {
    std::string r(496, '\0');
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return r;
}

inline std::string Seal(const std::string &record, const std::string &key) {
    std::string sealed(record.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(sealed.data()),
                          reinterpret_cast<const unsigned char *>(record.data()), record.size(),
                          reinterpret_cast<const unsigned char *>(Nonce().data()),
                          reinterpret_cast<const unsigned char *>(key.data()));
    return sealed;
}

inline std::string Open(const std::string &sealed, const std::string &key) {
    if (sealed.size() != 512) return "";
    std::string record(496, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(record.data()),
                                   reinterpret_cast<const unsigned char *>(sealed.data()), sealed.size(),
                                   reinterpret_cast<const unsigned char *>(Nonce().data()),
                                   reinterpret_cast<const unsigned char *>(key.data())) != 0) {
        return "";
    }
    return record;
}

// Every copy of the PKI library that the re-keying takes away.
inline std::vector<std::string> PackageLibraries() {
    std::vector<std::string> paths;
    for (const char *pkg : kVaultPkiPackages) {
        for (const char *lib : {"libbrenpki.so", "libbrenpki.so.6"}) {
            paths.push_back(std::string("/var/packages/") + pkg + "/target/lib/" + lib);
        }
    }
    return paths;
}

}  // namespace vault_fixture
