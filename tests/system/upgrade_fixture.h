// A machine for a full upgrade in a sandbox root: the installed release's
// description, the second boot partition on a loop-backed ext2 image, the
// system device on a loop-backed ext4 image, stand-ins for the platform's
// partition and dump tools, and a patch made by scripts/demo-patch.sh in
// /volume1/upd@te with a copy of the updater under test.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox.h"

namespace upgrade_fixture {

using bren::sandbox::Root;
using bren::sandbox::RunResult;

inline constexpr const char kPatchDir[] = "/volume1/upd@te";
inline constexpr const char kOldZImage[] = "old kernel image of the installed release\n";

struct Machine {
    std::string installedBuild = "23000";
    bool netInstall = false;   // no /initrd: the installer's ramdisk
    bool dualHead = false;
    bool systemDevice = true;  // attach the system device
    std::vector<std::string> patchOptions;  // for scripts/demo-patch.sh
};

inline std::string HostRead(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Quote(const std::string &s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline int HostShell(const std::string &command) { return std::system(command.c_str()); }

// A tmpfs of a known size over the root's /volume1, so that the room the
// placement sees is the fixture's and not the build tree's.  It is mounted
// in a mount namespace of this test process (entered before any thread is
// started) and unmounted when the object dies: declare it after the Root
// and before MachineBuild.
class VolumeTmpfs {
public:
    VolumeTmpfs(Root &root, unsigned mib) : path_(root.RootDir() + "/volume1") {
        static const bool privateMounts =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        root.Directory("/volume1");
        const std::string size = "size=" + std::to_string(mib) + "m";
        mounted_ = privateMounts &&
                   ::mount("volume", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
        EXPECT_TRUE(mounted_) << "tmpfs over " << path_ << ": " << std::strerror(errno);
    }
    ~VolumeTmpfs() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    VolumeTmpfs(const VolumeTmpfs &) = delete;
    VolumeTmpfs &operator=(const VolumeTmpfs &) = delete;

private:
    std::string path_;
    bool mounted_ = false;
};

// Builds the machine in root.  False with *why when the images cannot be
// attached (no loop devices): the test should skip.
inline bool MachineBuild(Root &root, const Machine &m, std::string *why) {
    if (!m.netInstall) root.File("/initrd", "");
    root.File("/etc.defaults/VERSION", "majorversion=\"6\"\nminorversion=\"2\"\nbuildphase=\"3\"\n"
                                       "productversion=\"6.2\"\nbuildnumber=\"" + m.installedBuild + "\"\n");
    root.File("/etc.defaults/breninfo.conf", std::string("unique=\"bren_x86_ds\"\nos_name=\"VKS\"\n") +
                                                  (m.dualHead ? "support_dual_head=\"yes\"\n" : ""));
    root.Directory("/var/log");
    root.Directory("/tmpRoot");
    root.File("/proc/sys/kernel/bren_install_flag", "0\n");
    // A large system partition (2^37 KiB) whose data partition cannot grow.
    root.StandInScript("/sbin/sfdisk",
                       "case \"$3\" in\n"
                       "-N1) echo '/dev/sata1p1 2048 274877908991 274877906944 83 Linux' ;;\n"
                       "-N3) echo '/dev/sata1p3 1000000 2000000 1000001 8e Linux LVM' ;;\n"
                       "*) exit 1 ;;\n"
                       "esac\n");
    root.StandIn("/usr/bren/sbin/bren_system_dump");

    const std::string bootDir = root.ScratchPath("boot-content");
    ::mkdir(bootDir.c_str(), 0755);
    std::ofstream(bootDir + "/zImage") << kOldZImage;
    std::ofstream(bootDir + "/rd.gz") << "old ramdisk of the installed release\n";
    std::ofstream(bootDir + "/grub_cksum.bren") << "old grub list\n";
    const std::string bootImage = root.ScratchPath("boot.img");
    Root::MakeExt2Image(bootImage, 16, bootDir, "ext2");
    if (!root.AttachImage(bootImage, "/dev/brenboot2", why)) return false;
    if (m.systemDevice) {
        const std::string systemImage = root.ScratchPath("system.img");
        Root::MakeExt2Image(systemImage, 32, "", "ext4");
        if (!root.AttachImage(systemImage, "/dev/sata1p1", why)) return false;
    }

    root.Directory("/volume1");
    std::string command = Quote(std::string(BREN_TEST_SOURCE_DIR) + "/../scripts/demo-patch.sh");
    for (const std::string &option : m.patchOptions) command += " " + Quote(option);
    command += " " + Quote(root.RootDir() + kPatchDir) + " " + Quote(bren::sandbox::kUpdater);
    command = "TMPDIR=" + Quote(root.ScratchPath("")) + " " + command;
    if (HostShell(command) != 0) {
        *why = "demo-patch.sh failed: " + command;
        ADD_FAILURE() << *why;
        return false;
    }
    return true;
}

// Runs the patch's updater as the upgrade service does, and records what is
// mounted when it has ended.
inline RunResult Upgrade(Root &root, const std::vector<std::string> &args = {}) {
    std::string command = std::string(kPatchDir) + "/updater";
    for (const std::string &a : args) command += " " + Quote(a);
    bren::sandbox::RunOptions options;
    options.argv = {"/bin/sh", "-c", command + "; rc=$?; cat /proc/self/mounts > /standin-log/mounts; exit $rc"};
    options.timeout = std::chrono::seconds(120);
    return root.Run(options);
}

// The files of a directory on a loop device, read in a run of their own.
inline RunResult OnDevice(Root &root, const std::string &device, const std::string &script) {
    return root.Shell("mount " + device + " /mnt && cd /mnt && { " + script + "; }; rc=$?; cd /; umount /mnt; exit $rc");
}

// The POSIX cksum line of a host file, named as the platform tool would.
inline std::string CksumLine(const std::string &hostPath, const std::string &name) {
    FILE *p = ::popen(("cd " + Quote(hostPath.substr(0, hostPath.rfind('/'))) + " && cksum " +
                       Quote(hostPath.substr(hostPath.rfind('/') + 1)))
                          .c_str(),
                      "r");
    char line[512] = "";
    if (!p || !std::fgets(line, sizeof line, p)) line[0] = '\0';
    if (p) ::pclose(p);
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t last = text.rfind(' ');
    return last == std::string::npos ? text : text.substr(0, last + 1) + name;
}

inline std::vector<std::string> Fields(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

// checksum.bren of the target volume: one line whose three first fields are
// cksum's for the archive and whose sample matches the archive's bytes.
inline void ExpectChecksumLine(Root &root, const std::string &archive) {
    const std::string text = root.ReadFile("/volume1/checksum.bren");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    const std::vector<std::string> f = Fields(text);
    ASSERT_EQ(f.size(), 5u) << text;
    const std::string host = root.HostPath("/volume1/" + archive);
    EXPECT_EQ(f[0] + " " + f[1] + " " + f[2], CksumLine(host, archive));
    const std::string data = HostRead(host);
    const long long offset = std::stoll(f[3]) - static_cast<long long>(data.size());
    ASSERT_GE(offset, 0);
    ASSERT_LE(offset + 4, static_cast<long long>(data.size()));
    long long sum = 0;
    for (long long i = 0; i < 4; ++i) sum += static_cast<unsigned char>(data[static_cast<size_t>(offset + i)]);
    EXPECT_EQ(std::to_string(sum), f[4]);
}

// The unpacked root archive of the patch as it was generated.
inline std::string PatchRootTar(Root &root) {
    const std::string out = root.ScratchPath("root.tar");
    HostShell("xz -dc " + Quote(root.HostPath(std::string(kPatchDir) + "/hda1.tgz")) + " > " + Quote(out));
    return HostRead(out);
}

// The progress record: szRecord and then only the blanks that the record
// (and a longer one before it) leaves.
inline ::testing::AssertionResult ProgressIs(Root &root, const std::string &record) {
    const std::string text = root.ReadFile("/tmp/update.progress");
    if (text.compare(0, record.size(), record) == 0 &&
        text.find_first_not_of(' ', record.size()) == std::string::npos && text.size() >= record.size() + 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "progress is \"" << text << "\", not \"" << record << "\" and blanks";
}

inline const char *const kUpgradeNames[] = {"BrenUpgrade.tar", "BrenUpgrade.tar.gz", "BrenUpgradePackages",
                                             "BrenUpgradeIndexdb.txz", "BrenUpgradeBrenhdpackImg.txz"};

}  // namespace upgrade_fixture
