// Port-multiplier hosts for the expansion-unit tests: info files under the
// sandbox's /sys, the platform device, and a simulated chip behind the GPIO
// command file (the real attribute answers a read with the register the
// last command selected, which a plain file cannot do).
#pragma once

#include <cstdint>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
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

namespace ebox_test {

// The compiled tree of a device-tree source text.
inline std::string CompileDts(const std::string &dts) {
    const std::string base = std::string(BREN_TEST_BINARY_DIR) + "/ebox-model-" + std::to_string(::getpid());
    FILE *fp = std::fopen((base + ".dts").c_str(), "w");
    if (!fp) throw std::runtime_error("cannot write " + base + ".dts");
    std::fputs(dts.c_str(), fp);
    std::fclose(fp);
    const std::string cmd = "dtc -q -I dts -O dtb -o '" + base + ".dtb' '" + base + ".dts'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("dtc failed on " + base + ".dts");
    std::string blob;
    fp = std::fopen((base + ".dtb").c_str(), "rb");
    if (!fp) throw std::runtime_error("no " + base + ".dtb");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) blob.append(buf, n);
    std::fclose(fp);
    std::remove((base + ".dts").c_str());
    std::remove((base + ".dtb").c_str());
    return blob;
}

inline std::string PmpSlot(int n, int emid, int link) {
    return "pmp_slot@" + std::to_string(n) + " { libata { EMID = <" + std::to_string(emid) + ">; pmp_link = <" +
           std::to_string(link) + ">; }; }; ";
}

// A machine with an internal bay, two external connectors, the bays of the
// two-chip unit Gannet behind connector 1, and the twelve-bay Heron.
inline std::string Model() {
    std::string gannet = PmpSlot(1, 0, 0) + PmpSlot(2, 0, 1) + PmpSlot(3, 1, 0) + PmpSlot(4, 2, 0);
    std::string heron;
    for (int i = 1; i <= 12; ++i) {
        if (i > 4) gannet += PmpSlot(i, i == 7 ? 1 : 0, i == 7 ? 2 : i);
        heron += PmpSlot(i, 0, i);
    }
    return CompileDts("/dts-v1/;\n/ {\n"
                      "internal_slot@1 { ahci { pcie_root = \"0000:00:12.0\"; ata_port = <1>; }; };\n"
                      "esata_port@1 { ahci { pcie_root = \"0000:00:14.0\"; ata_port = <1>; }; };\n"
                      "esata_port@2 { ahci { pcie_root = \"0000:00:15.0\"; ata_port = <0>; }; };\n"
                      "Gannet { " + gannet + "};\n"
                      "Heron { " + heron + "fan { speed = <1>; }; };\n"
                      "};\n");
}

inline void Disk(bren::sandbox::Root &root, const std::string &name, const std::string &info) {
    root.File("/sys/block/" + name + "/device/bren_block_info", info);
}

// A disk in bay (emid, link) of the Gannet unit on connector 1.
inline std::string UnitDisk(int emid, int link) {
    return "pciepath=0000:00:14.0\nata_port_no=1\nis_bren_pmp=1\nEMID=" + std::to_string(emid) +
           "\npmp_link=" + std::to_string(link) + "\nunique=Gannet\n";
}

}  // namespace ebox_test
