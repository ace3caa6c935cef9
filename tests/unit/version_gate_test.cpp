// The release-description readers and the version gate: the records they
// fill, the codes they store, the refusal messages and the upgrade-log line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "analysis/analysis.h"
#include "progress/progress.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::ReadAll;

namespace {

namespace fs = std::filesystem;

constexpr const char *kAbsent = nullptr;

using Keys = std::vector<std::pair<const char *, const char *>>;

// key="value" lines; a key whose value is kAbsent is left out.
std::string KeyFile(const Keys &keys) {
    std::string text;
    for (const auto &[key, value] : keys)
        if (value) text += std::string(key) + "=\"" + value + "\"\n";
    return text;
}

void WriteFile(const std::string &path, const std::string &text, mode_t mode = 0644) {
    fs::create_directories(fs::path(path).parent_path());
    {
        std::ofstream out(path, std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A scratch directory of this test under the build tree.
std::string Scratch() {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir =
        std::string(BREN_TEST_BINARY_DIR) + "/version_gate/" + info->test_suite_name() + "." + info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

Keys SysKeys() {
    return {{"majorversion", "6"}, {"minorversion", "2"}, {"buildphase", "3"}, {"productversion", "6.2-beta"},
            {"buildnumber", "23000"}};
}

Keys PatchKeys() {
    return {{"unique", "bren_x86_ds"},        {"majorversion", "7"},        {"minorversion", "1"},
            {"buildphase", "0"},              {"productversion", "7.1"},    {"buildnumber", "23100"},
            {"extractsize", "123456789012345"}, {"packageextractsize", "150000"}, {"indexdbextractsize", "42"},
            {"brenhdpackimgextractsize", "7"}};
}

Keys With(Keys keys, const char *key, const char *value) {
    for (auto &kv : keys)
        if (std::strcmp(kv.first, key) == 0) kv.second = value;
    return keys;
}

}  // namespace

TEST(SysVersionRead, RecordAndCodes) {
    const std::string root = Scratch();
    const std::string info = root + "/etc.defaults/breninfo.conf";
    const std::string version = root + "/etc.defaults/VERSION";
    const std::string longProduct(40, 'p');
    struct Case {
        Keys info;
        Keys version;
        int result;
        int err;
    } cases[] = {
        {{{"unique", "bren_x86_ds"}}, SysKeys(), 0, 0},
        {{{"unique", kAbsent}}, SysKeys(), -1, 8},
        {{{"unique", ""}}, SysKeys(), -1, 8},
        {{{"unique", "u"}}, With(SysKeys(), "majorversion", kAbsent), -1, 6},
        {{{"unique", "u"}}, With(SysKeys(), "majorversion", "12345"), -1, 6},  // too long
        {{{"unique", "u"}}, With(SysKeys(), "minorversion", kAbsent), -1, 6},
        {{{"unique", "u"}}, With(SysKeys(), "buildphase", kAbsent), -1, 6},
        {{{"unique", "u"}}, With(SysKeys(), "buildnumber", kAbsent), -1, 6},
        {{{"unique", "u"}}, With(SysKeys(), "buildnumber", "0"), -1, 6},
        {{{"unique", "u"}}, With(With(SysKeys(), "majorversion", "0"), "minorversion", "99"), -1,
         6},
        // Combined 100 is plausible; the gate judges the major version.
        {{{"unique", "u"}}, With(With(SysKeys(), "majorversion", "1"), "minorversion", "0"), 0, 0},
        // The product version is optional, and one that cannot be read is
        // passed over.
        {{{"unique", "u"}}, With(SysKeys(), "productversion", kAbsent), 0, 0},
        {{{"unique", "u"}}, With(SysKeys(), "productversion", longProduct.c_str()), 0, 0},
    };
    int row = 0;
    for (const Case &c : cases) {
        WriteFile(info, KeyFile(c.info));
        WriteFile(version, KeyFile(c.version));
        SysVersionInfo sys = {};
        int err = 0;
        EXPECT_EQ(SysVersionRead(root.c_str(), &sys, &err), c.result) << "row " << row;
        EXPECT_EQ(err, c.err) << "row " << row;
        ++row;
    }

    WriteFile(info, KeyFile({{"unique", "bren_x86_ds"}, {"os_name", "XOS"}}));
    WriteFile(version, KeyFile(With(With(SysKeys(), "minorversion", "123"), "buildphase", "GM")));
    SysVersionInfo sys = {};
    int err = 0;
    ASSERT_EQ(SysVersionRead(root.c_str(), &sys, &err), 0);
    EXPECT_EQ(sys.major, 6);
    EXPECT_EQ(sys.minor, 123);
    EXPECT_EQ(sys.combined, 623) << "major x 100 + minor mod 100";
    EXPECT_EQ(sys.buildNumber, 23000);
    EXPECT_EQ(sys.buildPhase, 0) << "a word is 0";
    EXPECT_STREQ(sys.szProductVersion, "6.2-beta");
    EXPECT_STREQ(sys.szUnique, "bren_x86_ds");
    EXPECT_STREQ(sys.szOsName, "XOS");

    WriteFile(info, KeyFile({{"unique", "bren_x86_ds"}}));
    ASSERT_EQ(SysVersionRead(root.c_str(), &sys, &err), 0);
    EXPECT_STREQ(sys.szOsName, "VKS");

    fs::remove(version);
    err = 0;
    EXPECT_EQ(SysVersionRead(root.c_str(), &sys, &err), -1);
    EXPECT_EQ(err, 6);

    err = 99;
    EXPECT_EQ(SysVersionRead(nullptr, &sys, &err), -1);
    EXPECT_EQ(SysVersionRead(root.c_str(), nullptr, &err), -1);
    EXPECT_EQ(SysVersionRead(root.c_str(), &sys, nullptr), -1);
    EXPECT_EQ(err, 99) << "missing arguments store no code";
}

TEST(PatchVersionRead, RecordAndCodes) {
    const std::string dir = Scratch();
    const std::string path = dir + "/VERSION";
    struct Case {
        Keys keys;
        int result;
        int err;
    } cases[] = {
        {PatchKeys(), 0, 0},
        {With(PatchKeys(), "unique", kAbsent), -1, 9},
        {With(PatchKeys(), "majorversion", kAbsent), -1, 7},
        {With(PatchKeys(), "minorversion", kAbsent), -1, 7},
        {With(PatchKeys(), "buildphase", kAbsent), -1, 7},
        {With(PatchKeys(), "productversion", kAbsent), 0, 0},
        {With(PatchKeys(), "buildnumber", kAbsent), -1, 7},
        {With(PatchKeys(), "buildnumber", "123456789"), -1, 7},  // longer than kept
        {With(PatchKeys(), "extractsize", kAbsent), -1, 7},
        {With(PatchKeys(), "extractsize", "1234567890123456"), -1, 7},
        {With(PatchKeys(), "packageextractsize", kAbsent), -1, 7},
        {With(PatchKeys(), "indexdbextractsize", kAbsent), -1, 7},
        {With(PatchKeys(), "brenhdpackimgextractsize", kAbsent), -1, 7},
        {With(PatchKeys(), "buildnumber", "0"), -1, 7},
        {With(With(PatchKeys(), "majorversion", "0"), "minorversion", "1"), -1, 7},
        // Combined 99 is the last refused, 100 the first taken.
        {With(With(PatchKeys(), "majorversion", "0"), "minorversion", "99"), -1, 7},
        {With(With(PatchKeys(), "majorversion", "1"), "minorversion", "0"), 0, 0},
    };
    int row = 0;
    for (const Case &c : cases) {
        WriteFile(path, KeyFile(c.keys));
        PatchVersionInfo patch = {};
        int err = 0;
        EXPECT_EQ(PatchVersionRead(dir.c_str(), &patch, &err), c.result) << "row " << row;
        EXPECT_EQ(err, c.err) << "row " << row;
        ++row;
    }

    WriteFile(path, KeyFile(PatchKeys()));
    PatchVersionInfo patch = {};
    int err = 0;
    ASSERT_EQ(PatchVersionRead(dir.c_str(), &patch, &err), 0);
    EXPECT_STREQ(patch.szUnique, "bren_x86_ds");
    EXPECT_STREQ(patch.szProductVersion, "7.1");
    EXPECT_EQ(patch.major, 7);
    EXPECT_EQ(patch.minor, 1);
    EXPECT_EQ(patch.buildNumber, 23100);
    EXPECT_EQ(patch.combined, 701);
    EXPECT_EQ(patch.cbExtractKiB, 123456789012345u) << "sizes are 64-bit";
    EXPECT_EQ(patch.cbPackageExtractKiB, 150000u);
    EXPECT_EQ(patch.cbIndexDbExtractKiB, 42u);
    EXPECT_EQ(patch.cbHdPackExtractKiB, 7u);

    // The file itself must be a non-empty regular file its owner may read.
    struct FileCase {
        const char *what;
        void (*make)(const std::string &);
    } files[] = {
        {"missing", [](const std::string &p) { fs::remove_all(p); }},
        {"empty", [](const std::string &p) { WriteFile(p, ""); }},
        {"a directory", [](const std::string &p) { fs::create_directories(p); }},
        {"not owner-readable", [](const std::string &p) { WriteFile(p, KeyFile(PatchKeys()), 0044); }},
        {"a link to a FIFO", [](const std::string &p) {
             const std::string fifo = p + ".fifo";
             fs::remove(fifo);
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
             fs::create_symlink(fifo, p);
         }},
    };
    for (const FileCase &f : files) {
        fs::remove_all(path);
        f.make(path);
        err = 0;
        EXPECT_EQ(PatchVersionRead(dir.c_str(), &patch, &err), -1) << f.what;
        EXPECT_EQ(err, 7) << f.what;
    }

    // A directory whose "VERSION" path would not fit.
    const std::string deep = dir + "/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" +
                             std::string(120, 'f');
    WriteFile(deep + "/VERSION", KeyFile(PatchKeys()));
    err = 0;
    EXPECT_EQ(PatchVersionRead(deep.c_str(), &patch, &err), -1);
    EXPECT_EQ(err, 7);
}

namespace {

SysVersionInfo Sys(int major, int combined, int build, const char *product = "") {
    SysVersionInfo sys = {};
    sys.major = major;
    sys.minor = combined % 100;
    sys.combined = combined;
    sys.buildNumber = build;
    sys.buildPhase = 4;
    std::snprintf(sys.szProductVersion, sizeof sys.szProductVersion, "%s", product);
    return sys;
}

PatchVersionInfo Patch(int major, int build) {
    PatchVersionInfo patch = {};
    patch.major = major;
    patch.combined = major * 100 + 1;
    patch.buildNumber = build;
    std::snprintf(patch.szProductVersion, sizeof patch.szProductVersion, "%s", "7.1");
    return patch;
}

std::string Message() {
    std::string text = ReadAll("/tmp/update.message");
    std::remove("/tmp/update.message");
    return text;
}

}  // namespace

SANDBOX_TEST(VersionCheck, ThresholdsFlagsAndMessages, [](Root &root) { root.Directory("/var/log"); }) {
    struct Case {
        SysVersionInfo sys;
        PatchVersionInfo patch;
        int skipMinimum;
        int allowSame;
        int result;
        int err;
        const char *message;  // extramsg written, or kAbsent
    } cases[] = {
        // Too old, by combined version and build, first match.
        {Sys(2, 200, 7320), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 2.1 first."},
        {Sys(2, 201, 7320), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 4.3 first."},
        {Sys(4, 400, 7320), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 4.3 first."},
        {Sys(4, 402, 100), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 4.3 first."},
        {Sys(4, 403, 100), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 5.0 first."},
        {Sys(4, 499, 7000), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 5.0 first."},
        {Sys(5, 500, 5564), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 5.2-5565 first."},
        {Sys(5, 502, 5000), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 5.2-5565 first."},
        {Sys(5, 502, 5565), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 6.0-7321 first."},
        {Sys(5, 502, 6000), Patch(7, 30000), 0, 0, -1, 20, "Please upgrade to VKS 6.0-7321 first."},
        {Sys(4, 400, 7321), Patch(7, 30000), 0, 0, 0, 0, kAbsent},
        // A network install skips the minimum.
        {Sys(5, 502, 5000), Patch(7, 30000), 1, 0, 0, 0, kAbsent},
        {Sys(5, 502, 5000), Patch(7, 4000), 1, 0, -1, 10, kAbsent},
        // Major below 2 on either side comes first.
        {Sys(1, 199, 100), Patch(7, 30000), 0, 0, -1, 13, kAbsent},
        {Sys(7, 701, 23000), Patch(1, 30000), 1, 1, -1, 13, kAbsent},
        // Newer, equal, older, under each pair of flags.
        {Sys(7, 701, 23000), Patch(7, 23001), 0, 0, 0, 0, kAbsent},
        {Sys(7, 701, 23000), Patch(7, 23000), 0, 0, -1, 10, kAbsent},
        {Sys(7, 701, 23000), Patch(7, 23000), 1, 0, 0, 0, kAbsent},
        {Sys(7, 701, 23000), Patch(7, 23000), 0, 1, 0, 0, kAbsent},
        {Sys(7, 701, 23000), Patch(7, 23000), 1, 1, 0, 0, kAbsent},
        {Sys(7, 701, 7321), Patch(7, 7321), 0, 0, -1, 10, kAbsent},
        {Sys(7, 701, 7321), Patch(7, 7321), 1, 1, 0, 0, kAbsent},
        {Sys(7, 701, 23000), Patch(7, 22999), 1, 1, -1, 10, kAbsent},
    };
    int row = 0;
    for (const Case &c : cases) {
        std::remove("/tmp/update.message");
        int err = 0;
        EXPECT_EQ(VersionCheck(&c.sys, &c.patch, c.skipMinimum, c.allowSame, &err), c.result) << "row " << row;
        EXPECT_EQ(err, c.err) << "row " << row;
        EXPECT_EQ(Message(), c.message ? std::string("extramsg=\"") + c.message + "\"\n" : "") << "row " << row;
        ++row;
    }

    // The message file's other keys survive; a second refusal replaces the
    // first one's sentence.
    std::ofstream("/tmp/update.message") << "title=\"Update\"\nextramsg=\"old\"\nlevel=\"2\"\n";
    const SysVersionInfo old = Sys(2, 200, 7000);
    const PatchVersionInfo patch = Patch(7, 30000);
    int err = 0;
    EXPECT_EQ(VersionCheck(&old, &patch, 0, 0, &err), -1);
    EXPECT_EQ(Message(), "title=\"Update\"\nextramsg=\"Please upgrade to VKS 2.1 first.\"\nlevel=\"2\"\n");

    // A message that cannot be written changes nothing of the answer.
    ASSERT_EQ(::mkdir("/tmp/update.message", 0755), 0);
    err = 0;
    EXPECT_EQ(VersionCheck(&old, &patch, 0, 0, &err), -1);
    EXPECT_EQ(err, 20);
    ASSERT_EQ(::rmdir("/tmp/update.message"), 0);

    err = 77;
    EXPECT_EQ(VersionCheck(nullptr, &patch, 0, 0, &err), -1);
    EXPECT_EQ(VersionCheck(&old, nullptr, 0, 0, &err), -1);
    EXPECT_EQ(VersionCheck(&old, &patch, 0, 0, nullptr), -1);
    EXPECT_EQ(err, 77);
}

SANDBOX_TEST(
    VersionCheck, AcceptedUpgradeIsLoggedInBothForms, [](Root &root) { root.Directory("/var/log"); },
    [](const RunResult &r, Root &root) {
        const std::string log = root.ReadFile("/var/log/brenupdate.log");
        EXPECT_NE(log.find("\tUpgrade from version 6.2.23000 to version 7.1.23100\n"), std::string::npos) << log;
        EXPECT_NE(log.find("\tUpgrade from version 6.2.4.23000 to version 7.1.23100\n"), std::string::npos) << log;
        EXPECT_EQ(r.LogsMatching("^orgBuildNumber = 23000, newBuildNumber=23100$").size(), 2u) << r.Describe();
    }) {
    const PatchVersionInfo patch = Patch(7, 23100);
    const SysVersionInfo named = Sys(6, 602, 23000, "6.2");
    SysVersionInfo plain = Sys(6, 602, 23000);
    int err = 0;
    EXPECT_EQ(VersionCheck(&named, &patch, 0, 0, &err), 0);
    EXPECT_EQ(VersionCheck(&plain, &patch, 0, 0, &err), 0);
}
