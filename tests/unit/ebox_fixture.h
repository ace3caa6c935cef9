// Port-multiplier hosts for the expansion-unit tests: info files under the
// sandbox's /sys, the platform device, and a simulated chip behind the GPIO
// command file (the real attribute answers a read with the register the
// last command selected, which a plain file cannot do).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../../lib/hw/ebox/ebox_internal.h"
#include "hw/ebox.h"
#include "sandbox.h"

namespace ebox_test {

inline std::string HostDir(int host) { return "/sys/class/scsi_host/host" + std::to_string(host) + "/"; }

inline std::string Info(const std::string &deviceId, const std::string &emid, const std::string &unique,
                        const std::string &extra = "") {
    return "vendorid=0x1095\ndeviceid=" + deviceId + "\nEMID=" + emid + "\nUnique=" + unique + "\n" + extra;
}

inline void Host(bren::sandbox::Root &root, int host, const std::string &info) {
    root.File(HostDir(host) + "bren_pm_info", info);
    root.File(HostDir(host) + "bren_pm_gpio", "");
}

inline void Bios(bren::sandbox::Root &root) { root.File("/dev/brenbios", ""); }

// One simulated chip per host number.
struct FakeChip {
    bool is9705 = false;
    std::map<uint32_t, uint32_t> regs;  // 3xxx: status register; 9705: GPIO number
    std::vector<std::string> writes;    // command texts, as the file would get them
    uint32_t last = 0;
};
inline std::map<uint32_t, FakeChip> gChips;

inline int FakeWrite(BRENEBoxHandle *h, uint32_t word) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%x", word);
    FakeChip &c = gChips[h->hostIndex];
    c.writes.push_back(text);
    c.last = word;
    return 1;
}

inline int FakeRead(BRENEBoxHandle *h, uint32_t *pValue) {
    FakeChip &c = gChips[h->hostIndex];
    const uint32_t reg = c.is9705 ? ((c.last >> 10) & 0xF) + 16 : c.last >> 7;
    auto it = c.regs.find(reg);
    if (it == c.regs.end()) return 0;
    *pValue = it->second;
    return 1;
}

inline int gBiosAnswer = 1;  // negative: the ioctl fails
inline int gBiosCalls = 0;
inline int FakeBios(int, int *pValue) {
    ++gBiosCalls;
    if (gBiosAnswer < 0) return -1;
    *pValue = gBiosAnswer;
    return 0;
}

inline void InstallFakes() {
    bren::ebox::gGpioPort = {FakeWrite, FakeRead};
    bren::ebox::gBiosSupportQuery = FakeBios;
}

inline FakeChip &Chip(uint32_t host, bool is9705) {
    FakeChip &c = gChips[host];
    c.is9705 = is9705;
    return c;
}

}  // namespace ebox_test
