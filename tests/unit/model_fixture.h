// Machine-model fixtures: device-tree sources compiled with dtc on the host
// side, and the block information of fixture disks under /sys.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "sandbox.h"

namespace hwa {

inline std::string ReadAllFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The compiled tree of a device-tree source text.
inline std::string CompileDts(const std::string &dts) {
    const std::string base = std::string(BREN_TEST_BINARY_DIR) + "/hwa-model-" + std::to_string(::getpid());
    {
        std::ofstream out(base + ".dts");
        out << dts;
    }
    const std::string cmd = "dtc -q -I dts -O dtb -o '" + base + ".dtb' '" + base + ".dts'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("dtc failed on " + base + ".dts");
    std::string blob = ReadAllFile(base + ".dtb");
    std::remove((base + ".dts").c_str());
    std::remove((base + ".dtb").c_str());
    return blob;
}

// The fixture model of this suite, tests/unit/hwa_model.dts.
inline std::string FixtureModel() {
    return CompileDts(ReadAllFile(std::string(BREN_TEST_SOURCE_DIR) + "/unit/hwa_model.dts"));
}

inline void Disk(bren::sandbox::Root &root, const std::string &name, const std::string &info) {
    root.File("/sys/block/" + name + "/device/bren_block_info", info);
}

}  // namespace hwa
