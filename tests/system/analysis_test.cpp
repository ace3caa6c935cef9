// The real updater's first steps in a sandbox root: the analysis with its
// version gate and space checks, the disk check of a network install, the
// small update's identity check and the virtual-machine cluster's
// preparation, judged by exit status, progress record, the user's message,
// the upgrade log and the system log.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "progress/progress.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

// A null here means "leave it out": KeyFile writes no line for such a key, Build writes no unique
// line, and the case tables use it where no message or no log line is expected.
constexpr const char *kAbsent = nullptr;
const std::string kPatchDir = "/volume1/upd@te";
// Stands in the message file before every run. An accepted upgrade must leave the file equal to
// this text byte for byte, and a refusal with a sentence for the user may only add to it, so a
// rewrite that drops the title shows up.
const std::string kMessageSeed = "title=\"Update\"\n";

using Keys = std::vector<std::pair<std::string, const char *>>;

// Values are written between quotes without escaping, so they must hold no quotes of their own. An
// empty list gives an empty text and therefore an existing but empty file, which the cases keep
// apart from a file that is not there.
std::string KeyFile(const Keys &keys) {
    std::string text;
    for (const auto &[key, value] : keys)
        if (value) text += key + "=\"" + value + "\"\n";
    return text;
}

// Works on its own copy, so calls nest: With(With(Installed(), "majorversion", "4"),
// "buildnumber", "7320") is 4.2 build 7320. A key that is not in the list is not added and nothing
// reports it, so a misspelt key leaves the list as it was. The value is kept as a pointer and must
// outlive the list; the tests pass literals or strings held by their case tables.
Keys With(Keys keys, const std::string &key, const char *value) {
    for (auto &kv : keys)
        if (kv.first == key) kv.second = value;
    return keys;
}

// The installed release 6.2 build 23000.
Keys Installed() {
    // Many expected log lines are built from these numbers. A case that changes the major alone
    // keeps minor 2, which is why major 4 is logged as orgVKSVersion=402, major times 100 plus
    // minor.
    return {{"majorversion", "6"}, {"minorversion", "2"}, {"buildphase", "0"}, {"productversion", "6.2"},
            {"buildnumber", "23000"}};
}

// The patch: release 7.1 build 23100 for the same platform.
Keys Patch() {
    // The sizes are in KiB. With 100000 to extract, the system partition needs 100000 + 10240 =
    // 110240 KiB, far below the 2490240 KiB of the default first partition, so a test that changes
    // something else does not trip over the space check.
    return {{"unique", "bren_x86_ds"},   {"majorversion", "7"},        {"minorversion", "1"},
            {"buildphase", "0"},         {"productversion", "7.1"},    {"buildnumber", "23100"},
            {"extractsize", "100000"},   {"packageextractsize", "1000"}, {"indexdbextractsize", "10"},
            {"brenhdpackimgextractsize", "10"}};
}

// The partition table the sfdisk stand-in prints, by partition number.
struct Partitions {
    // The fields are device, start, end, number of sectors, type and its name, in 512-byte
    // sectors. The count includes both ends: 4982527 - 2048 + 1 = 4980480.
    const char *p1 = "/dev/sata1p1 2048 4982527 4980480 fd Linux raid autodetect";
    const char *p3 = "/dev/sata1p3 9437184 9999999 562816 fd Linux raid autodetect";
    // A null line is a partition the table does not have; the script then prints nothing for it.
    const char *p5 = nullptr;
    const char *p7 = nullptr;
};

// What one run finds on its machine. The defaults describe an upgrade that the analysis accepts,
// so a test sets just the fields it is about. Build turns the fields into files, so they must be
// set before it is called.
struct Machine {
    // False makes Build create /initrd, the one difference between an installed system and the
    // installer's ramdisk in this setup.
    bool netInstall = false;
    // Lines for breninfo.conf, each ending in a newline because Build appends the unique line
    // directly. supportraid decides where the system lives: "no" leads to the partitions of
    // /dev/sata1, "yes" to /dev/md0.
    std::string platform = "supportraid=\"no\"\n";
    const char *unique = "bren_x86_ds";
    Keys installed = Installed();
    // nullopt leaves the patch without a VERSION file, an empty list gives it an empty one. The
    // full upgrade refuses both with 7.
    std::optional<Keys> patch = Patch();
    std::string patchDir = kPatchDir;
    Partitions partitions;
    // What /bin/mount answers. It mounts nothing even with 0, so tests put the files of the disk's
    // system straight into /tmpRoot.
    int mountStatus = 0;
};

// The updater calls sfdisk as "-l -uS -N1 /dev/sata1", so the partition to print is the third
// argument. One that is missing from the table falls through the case and still ends with status
// 0: the updater has to notice the empty output, not a failed command.
std::string SfdiskScript(const Partitions &p) {
    std::string script = "case \"$3\" in\n";
    const std::pair<const char *, const char *> lines[] = {{"-N1", p.p1}, {"-N3", p.p3}, {"-N5", p.p5}, {"-N7", p.p7}};
    for (const auto &[arg, line] : lines)
        if (line) script += std::string("  ") + arg + ") echo '" + line + "';;\n";
    return script + "esac\nexit 0\n";
}

// Lays down everything a run reads, for a Root that has just been made. Later changes to the
// Machine have no effect on the files, but a test may still add files of its own before it starts
// the updater.
void Build(Root &root, const Machine &m) {
    if (!m.netInstall) root.File("/initrd", "");
    root.Directory("/var/log");
    std::string info = m.platform;
    if (m.unique) info += std::string("unique=\"") + m.unique + "\"\n";
    root.File("/etc.defaults/breninfo.conf", info);
    root.File("/etc.defaults/VERSION", KeyFile(m.installed));
    root.Directory(m.patchDir);
    // The updater is started through this link. Without -d or -r, the path it is called by is all
    // that its command line tells about the patch directory.
    root.Symlink(m.patchDir + "/updater", kUpdater);
    // The boot partitions are another step's business.
    root.File(m.patchDir + "/noflashupdate", "");
    if (m.patch) root.File(m.patchDir + "/VERSION", KeyFile(*m.patch));
    root.File("/tmp/update.message", kMessageSeed);
    root.StandInScript("/sbin/sfdisk", SfdiskScript(m.partitions));
    StandInAnswer mount;
    mount.exitStatus = m.mountStatus;
    // Replaces /bin/mount alone. Tests that need a real tmpfs call /usr/bin/mount in a shell
    // script, and those calls do not count among the ones recorded for /bin/mount.
    root.StandIn("/bin/mount", mount);
    root.StandIn("/bin/umount");
}

// The traces of one run, read after the updater has ended. A file that does not exist becomes an
// empty string, so an empty field does not tell whether the file was missing or empty.
struct Outcome {
    RunResult r;
    std::string progress;
    std::string message;  // the message file after the run
    std::string updateLog;
};

// patchDir must be the one the Machine was built with, or the updater is not found there. The
// arguments follow the program's name in the order given.
Outcome RunUpdater(Root &root, const std::vector<std::string> &args = {}, const std::string &patchDir = kPatchDir) {
    std::vector<std::string> argv{patchDir + "/updater"};
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome o;
    o.r = root.Run(argv);
    o.progress = root.TryReadFile("/tmp/update.progress").value_or("");
    o.message = root.TryReadFile("/tmp/update.message").value_or("");
    o.updateLog = root.TryReadFile("/var/log/brenupdate.log").value_or("");
    return o;
}

// The whole message file as a refusal must leave it: the seed first, then the new key. Comparing
// the full text also catches a second extramsg line.
std::string Extramsg(const char *text) { return kMessageSeed + "extramsg=\"" + text + "\"\n"; }

// A refusal of the analysis: its code as the exit status, at letter A, with
// the failure tail.
void ExpectRefused(const Outcome &o, int code) {
    EXPECT_TRUE(o.r.Exited(code)) << o.r.Describe();
    // Code 16 gives "A:-16:" and six spaces; the comparison is exact, padding included.
    EXPECT_EQ(o.progress, "A:-" + std::to_string(code) + ":      ");
    // The comma after the number and the closing bracket below keep a code from matching a longer
    // one that starts with the same digits, such as 1 in 12.
    EXPECT_FALSE(o.r.LogsMatching("^fail to analyze, error = " + std::to_string(code) + ", ").empty())
        << o.r.Describe();
    EXPECT_NE(o.updateLog.find("Failed to accomplish the update! (errno = " + std::to_string(code) + ")"),
              std::string::npos)
        << o.updateLog;
}

// Steps 3 and 4 passed: the upgrade left letter A behind.
void ExpectPastAnalysis(const Outcome &o) {
    // Needed before the next check, because the first character of an empty string reads as a null
    // character, which is not 'A' and would pass. The ASSERT leaves this helper only; the calling
    // test goes on.
    ASSERT_FALSE(o.progress.empty()) << o.r.Describe();
    EXPECT_NE(o.progress[0], 'A') << o.progress << "\n" << o.r.Describe();
    // The exit status is not looked at, since a later step may still fail in the sandbox. The
    // pattern has no comma, so it also covers the refusals of the small update and of the cluster.
    EXPECT_TRUE(o.r.LogsMatching("^fail to analyze").empty()) << o.r.Describe();
}

}  // namespace

TEST(AnalysisGate, RefusalsOfTheFullUpgrade) {
    // One row is one run with a single thing out of order, so that the code can come from nothing
    // else. Codes group the causes: 6 and 8 for the installed system's files, 7 and 9 for the
    // patch's, 10 for a build that is not newer, 12 for another identity, 13 for a major below 2
    // and 20 for a system that is too old.
    struct Case {
        const char *what;
        Keys installed;
        const char *unique;
        std::optional<Keys> patch;
        int code;             // 0: accepted
        const char *message;  // extramsg, or kAbsent
        const char *log;      // a line of the system log, or kAbsent
    } cases[] = {
        // Too old, in each of the five messages.
        {"2.0", With(With(With(Installed(), "majorversion", "2"), "minorversion", "0"), "buildnumber", "7000"),
         "bren_x86_ds", Patch(), 20,
         "Please upgrade to VKS 2.1 first.", "orgVKSVersion=200"},
        {"4.0", With(With(Installed(), "majorversion", "4"), "buildnumber", "7320"), "bren_x86_ds", Patch(), 20,
         "Please upgrade to VKS 4.3 first.", "orgVKSVersion=402"},
        {"4.9", With(With(With(Installed(), "majorversion", "4"), "minorversion", "9"), "buildnumber", "7000"),
         "bren_x86_ds", Patch(), 20, "Please upgrade to VKS 5.0 first.", "orgVKSVersion=409"},
        {"5.2-5000", With(With(Installed(), "majorversion", "5"), "buildnumber", "5000"), "bren_x86_ds", Patch(),
         20, "Please upgrade to VKS 5.2-5565 first.", "orgVKSVersion=502"},
        {"5.2-6000", With(With(Installed(), "majorversion", "5"), "buildnumber", "6000"), "bren_x86_ds", Patch(),
         20, "Please upgrade to VKS 6.0-7321 first.", "orgVKSVersion=502"},
        // Major below 2 on either side.
        {"installed 1.9", With(With(Installed(), "majorversion", "1"), "minorversion", "9"), "bren_x86_ds", Patch(),
         13, kAbsent, "orgMajorVersion=1, patch version: 7"},
        {"patch 1.1", Installed(), "bren_x86_ds", With(Patch(), "majorversion", "1"), 13, kAbsent,
         "orgMajorVersion=6, patch version: 1"},
        // Not newer.
        {"same build", Installed(), "bren_x86_ds", With(Patch(), "buildnumber", "23000"), 10, kAbsent,
         "orgBuildNumber = 23000, newBuildNumber=23000"},
        {"older build", Installed(), "bren_x86_ds", With(Patch(), "buildnumber", "22000"), 10, kAbsent,
         "orgBuildNumber = 23000, newBuildNumber=22000"},
        // The identity.
        {"unique in capitals", Installed(), "BREN_X86_DS", Patch(), 0, kAbsent, kAbsent},
        {"other unique", Installed(), "bren_x86_rs", Patch(), 12, kAbsent,
         "Org Unique = [bren_x86_rs], New Unique=[bren_x86_ds]"},
        // Unreadable or implausible keys of the installed system.
        {"no unique", Installed(), kAbsent, Patch(), 8, kAbsent, "fail to read company in ///etc.defaults/breninfo.conf"},
        {"no major", With(Installed(), "majorversion", kAbsent), "bren_x86_ds", Patch(), 6, kAbsent,
         "fail to read major version in ///etc.defaults/VERSION"},
        {"no minor", With(Installed(), "minorversion", kAbsent), "bren_x86_ds", Patch(), 6, kAbsent,
         "fail to read minor version in ///etc.defaults/VERSION"},
        {"no build phase", With(Installed(), "buildphase", kAbsent), "bren_x86_ds", Patch(), 6, kAbsent,
         "fail to read buildphase in ///etc.defaults/VERSION"},
        {"no build", With(Installed(), "buildnumber", kAbsent), "bren_x86_ds", Patch(), 6, kAbsent,
         "fail to read buildnumber in ///etc.defaults/VERSION"},
        {"build 0", With(Installed(), "buildnumber", "0"), "bren_x86_ds", Patch(), 6, kAbsent,
         "bad buildnumber or version of system in [/]: 0, 6, 2"},
        {"version 0.99", With(With(Installed(), "majorversion", "0"), "minorversion", "99"), "bren_x86_ds", Patch(),
         6, kAbsent, "bad buildnumber or version of system in [/]: 23000, 0, 99"},
        // And of the patch.
        {"no patch VERSION", Installed(), "bren_x86_ds", std::nullopt, 7, kAbsent,
         "the file [/volume1/upd@te/VERSION]"},
        {"empty patch VERSION", Installed(), "bren_x86_ds", Keys{}, 7, kAbsent, "the file [/volume1/upd@te/VERSION]"},
        {"no patch unique", Installed(), "bren_x86_ds", With(Patch(), "unique", kAbsent), 9, kAbsent, kAbsent},
        {"no patch major", Installed(), "bren_x86_ds", With(Patch(), "majorversion", kAbsent), 7, kAbsent,
         "Fail to read new major version"},
        {"no patch minor", Installed(), "bren_x86_ds", With(Patch(), "minorversion", kAbsent), 7, kAbsent,
         "Fail to read new minor version"},
        {"no patch phase", Installed(), "bren_x86_ds", With(Patch(), "buildphase", kAbsent), 7, kAbsent,
         "Fail to read new build phase"},
        {"no patch build", Installed(), "bren_x86_ds", With(Patch(), "buildnumber", kAbsent), 7, kAbsent,
         "Fail to read new build number"},
        {"no extract size", Installed(), "bren_x86_ds", With(Patch(), "extractsize", kAbsent), 7, kAbsent,
         "Fail to get patch size"},
        {"no package size", Installed(), "bren_x86_ds", With(Patch(), "packageextractsize", kAbsent), 7, kAbsent,
         "Fail to get package size"},
        {"no indexdb size", Installed(), "bren_x86_ds", With(Patch(), "indexdbextractsize", kAbsent), 7, kAbsent,
         "Fail to get indexdb size"},
        {"no hdpack size", Installed(), "bren_x86_ds", With(Patch(), "brenhdpackimgextractsize", kAbsent), 7,
         kAbsent, "Fail to get brenhdpack size"},
        {"patch build 0", Installed(), "bren_x86_ds", With(Patch(), "buildnumber", "0"), 7, kAbsent,
         "bad buildnumber or version of patch in [/volume1/upd@te/VERSION]: 0, 7, 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case; files left by one run, such as the progress record or the log,
        // would otherwise be taken for results of the next.
        Root root;
        Machine m;
        m.installed = c.installed;
        m.unique = c.unique;
        m.patch = c.patch;
        Build(root, m);
        Outcome o = RunUpdater(root);
        if (c.code == 0) {
            ExpectPastAnalysis(o);
        } else {
            ExpectRefused(o, c.code);
        }
        // Only the too-old refusal leaves a sentence for the user; the
        // message file's other keys stay.
        EXPECT_EQ(o.message, c.message ? Extramsg(c.message) : kMessageSeed);
        if (c.log) {
            EXPECT_TRUE(o.r.HasLog(c.log)) << o.r.Describe();
        }
    }
}

// With a productversion the line is that value and the build, "6.2" and 23000 giving 6.2.23000.
// Without one it is put together from major, minor, build phase and build, so phase 3 gives
// 6.2.3.23000. The patch keeps its productversion in every case, hence the same 7.1.23100.
TEST(AnalysisGate, AcceptedUpgradeWritesTheUpgradeLogLineInBothForms) {
    struct Case {
        Keys installed;
        std::vector<std::string> args;
        const char *line;
    } cases[] = {
        {Installed(), {}, "\tUpgrade from version 6.2.23000 to version 7.1.23100\n"},
        {With(With(Installed(), "productversion", kAbsent), "buildphase", "3"), {},
         "\tUpgrade from version 6.2.3.23000 to version 7.1.23100\n"},
        // A language that would leave its folder falls back: the run goes on.
        {Installed(), {"-l", "../x"}, "\tUpgrade from version 6.2.23000 to version 7.1.23100\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Root root;
        Machine m;
        m.installed = c.installed;
        Build(root, m);
        Outcome o = RunUpdater(root, c.args);
        ExpectPastAnalysis(o);
        EXPECT_NE(o.updateLog.find(c.line), std::string::npos) << o.updateLog;
        EXPECT_TRUE(o.r.HasLog("orgBuildNumber = 23000, newBuildNumber=23100")) << o.r.Describe();
        EXPECT_EQ(o.message, kMessageSeed);
    }
}

// If the value were pasted into a shell command line, the part after the semicolon would run as a
// second command and leave /tmp/pwned behind. The missing file is the evidence, for each of the
// three options that take a path.
TEST(AnalysisGate, VolumeWithShellCharactersRunsNothing) {
    for (const char *option : {"-v", "-r", "-d"}) {
        SCOPED_TRACE(option);
        Root root;
        Machine m;
        // -d is accepted in a network install only; on an installed system it would be turned down
        // before its value mattered.
        m.netInstall = std::string(option) == "-d";
        Build(root, m);
        Outcome o = RunUpdater(root, {option, "/volume1;touch /tmp/pwned"});
        EXPECT_FALSE(root.Exists("/tmp/pwned"));
        EXPECT_TRUE(root.Calls("/sbin/sfdisk").empty());
        // The disk check takes any directory: its value reaches no shell.
        if (m.netInstall) continue;
        // The exit status is 255 while the progress record carries 21. ExpectRefused wants the
        // same number in both and so does not fit here.
        EXPECT_TRUE(o.r.Exited(255)) << o.r.Describe();
        EXPECT_EQ(o.progress, "A:-21:      ");
        EXPECT_TRUE(root.Calls("/bin/mount").empty());
        // No build comparison in the log means the value was turned down before the version gate.
        EXPECT_TRUE(o.r.LogsMatching("^orgBuildNumber").empty()) << o.r.Describe();
    }
}

// The system partition must hold the root archive plus 10 MiB.
TEST(AnalysisSpace, SystemPartitionFromThePartitionTable) {
    // The archive size plus 10240 KiB must not exceed half the sector count: 220480 sectors are
    // 110240 KiB, enough for 100000 and one short for 100001. Partitions of 530082 or 273042
    // sectors are judged by 361431 KiB instead, if the data partition starts at sector 1333332 or
    // later; 351191 + 10240 is exactly that. With 273043 sectors the real size counts, 136521 KiB
    // after rounding down.
    struct Case {
        const char *what;
        const char *extract;
        // A field that a row does not name keeps its default from Partitions, so a row must set a
        // partition to nullptr to take it away.
        Partitions table;
        std::string platform;
        bool enough;
        const char *log;
    } cases[] = {
        {"exactly enough", "100000", {.p1 = "/dev/sata1p1 2048 222527 220480 fd x"}, "", true, kAbsent},
        {"one KiB short", "100001", {.p1 = "/dev/sata1p1 2048 222527 220480 fd x"}, "", false,
         "System Partition is not sufficient. (110240 < 110241)"},
        // An old 530082-sector partition that the next boot grows.
        {"resizable", "351191", {.p1 = "/dev/sata1p1 2048 532129 530082 fd x", .p3 = "/dev/sata1p3 1333332 9 9 fd x"},
         "", true, kAbsent},
        {"resizable, one KiB short", "351192",
         {.p1 = "/dev/sata1p1 2048 532129 530082 fd x", .p3 = "/dev/sata1p3 1333332 9 9 fd x"}, "", false,
         "System Partition is not sufficient. (361431 < 361432)"},
        {"data partition too early", "351191",
         {.p1 = "/dev/sata1p1 2048 532129 530082 fd x", .p3 = "/dev/sata1p3 1333331 9 9 fd x"}, "", false,
         "System Partition is not resizeable. (1333331)"},
        {"273042 sectors", "351191",
         {.p1 = "/dev/sata1p1 2048 275089 273042 fd x", .p3 = "/dev/sata1p3 2000000 9 9 fd x"}, "", true, kAbsent},
        {"other old size", "351191",
         {.p1 = "/dev/sata1p1 2048 275090 273043 fd x", .p3 = "/dev/sata1p3 2000000 9 9 fd x"}, "", false,
         "System Partition is not sufficient. (136521 < 361431)"},
        {"no third partition", "351191", {.p1 = "/dev/sata1p1 2048 532129 530082 fd x", .p3 = nullptr}, "", false,
         "RCPartitionConfigs(/dev/sata1p3) failed"},
        {"no first partition", "100", {.p1 = nullptr}, "", false, "RCPartitionConfigs(/dev/sata1p1) failed"},
        // That platform keeps its system in partition 5 and its data in 7.
        {"ali_vks", "351191",
         {.p1 = nullptr, .p3 = nullptr, .p5 = "/dev/sata1p5 2048 532129 530082 fd x",
          .p7 = "/dev/sata1p7 1333332 9 9 fd x"},
         "ali_vks=\"yes\"\n", true, kAbsent},
        // A size that is no number of KiB.
        {"negative size", "-1", {}, "", false, kAbsent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.partitions = c.table;
        // Appended to supportraid="no", so the partition table stays the source of the size on
        // that platform too.
        m.platform += c.platform;
        m.patch = With(Patch(), "extractsize", c.extract);
        Build(root, m);
        Outcome o = RunUpdater(root);
        if (c.enough) {
            ExpectPastAnalysis(o);
            EXPECT_EQ(o.message, kMessageSeed);
        } else {
            ExpectRefused(o, 16);
            // The user gets the same sentence for every cause, be it a partition that is too
            // small, one that cannot grow or a table that cannot be read. The log line tells them
            // apart.
            EXPECT_EQ(o.message, Extramsg("System volume is insufficient to extract upgrade patch, please backup all "
                                          "files and restore to factory default."));
        }
        if (c.log) {
            EXPECT_TRUE(o.r.HasLog(c.log)) << o.r.Describe();
        }
        for (const auto &call : root.Calls("/sbin/sfdisk")) {
            // Guards the indexing below. The third argument is left unchecked because it differs
            // with the partition asked for. A run that never calls sfdisk passes this loop without
            // a check.
            ASSERT_EQ(call.args.size(), 4u);
            EXPECT_EQ(call.args[0], "-l");
            EXPECT_EQ(call.args[1], "-uS");
            EXPECT_EQ(call.args[3], "/dev/sata1");
        }
    }
}

TEST(AnalysisSpace, SystemPartitionOfARaidPlatform) {
    // The image has 16 x 1024 = 16384 KiB. With the 10240 KiB on top, 6144 fills it exactly and
    // passes, while 6145 needs 16385.
    struct Case {
        const char *extract;
        bool enough;
    } cases[] = {{"6144", true}, {"6145", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extract);
        Root root;
        const std::string image = root.ScratchPath("md0.img");
        Root::MakeExt2Image(image, 16);  // 16384 KiB
        std::string why;
        // Skipping leaves the whole test, so where the image cannot be attached the check without
        // a device after the loop does not run either.
        if (!root.AttachImage(image, "/dev/md0", &why)) GTEST_SKIP() << why;
        Machine m;
        m.platform = "supportraid=\"yes\"\n";
        m.patch = With(Patch(), "extractsize", c.extract);
        Build(root, m);
        Outcome o = RunUpdater(root);
        if (c.enough) {
            ExpectPastAnalysis(o);
        } else {
            ExpectRefused(o, 16);
            EXPECT_TRUE(o.r.HasLog("System Partition is not sufficient. (16384 < 16385)")) << o.r.Describe();
        }
        // Build still provides a partition table with plenty of room. Had the updater turned to
        // it, the case that is one KiB short would have passed.
        EXPECT_TRUE(root.Calls("/sbin/sfdisk").empty()) << "the partition table is not read";
    }
    // Without the device the size cannot be told.
    Root root;
    Machine m;
    m.platform = "supportraid=\"yes\"\n";
    Build(root, m);
    Outcome o = RunUpdater(root);
    // A size that cannot be read counts as too little room, with the same code 16.
    ExpectRefused(o, 16);
    EXPECT_TRUE(o.r.HasLog("Failed to open [/dev/md0]")) << o.r.Describe();
}

// The package images need twice their size on an internal volume, looked at
// only for installed builds below 7278 (which only a network install gets
// past the gate with).
TEST(AnalysisSpace, PackageRoomInANetworkInstall) {
    // The package size below is 150000 KiB, so twice that is 300000 KiB or 292.97 MiB, which the
    // sentence gives as 293.00.
    const char *kRoom = "Insufficient capacity for update. Please make sure the volume has at least 293.00 MB available.";
    struct Case {
        const char *what;
        // The free space comes from real tmpfs mounts. 300004k is one 4 KiB page more than twice
        // the package size and passes, 300000k is equal and does not. One volume with room is
        // enough, whatever the others have.
        std::vector<std::pair<std::string, std::string>> volumes;  // mount point, tmpfs options
        const char *build;
        bool enough;
        // The first number in the log line counts the removable volumes too: one removable and one
        // internal volume give [2] and [1].
        const char *log;
    } cases[] = {
        {"room", {{"/volume1", "size=300004k"}}, "7000", true,
         "[CheckPackageSize] Find [1] internal volume, external volume count= [0]"},
        {"exactly twice is not more", {{"/volume1", "size=300000k"}}, "7000", false,
         "[CheckPackageSize] Find [1] internal volume, external volume count= [0]"},
        {"second volume has room", {{"/volume1", "size=1m"}, {"/volume2", "size=400m"}}, "7000", true,
         "[CheckPackageSize] Find [2] internal volume, external volume count= [0]"},
        {"only removable volumes", {{"/volumeUSB1/usbshare", "size=1m"}, {"/volumeSATA1/satashare", "size=1m"}},
         "7000", true, "CheckPackageSize, err=0"},
        {"removable room does not count", {{"/volumeUSB1/usbshare", "size=400m"}, {"/volume1", "size=1m"}}, "7000",
         false, "[CheckPackageSize] Find [2] internal volume, external volume count= [1]"},
        {"read-only volume is not looked at", {{"/volume1", "size=1m,ro"}}, "7000", true, "CheckPackageSize, err=0"},
        {"newer builds are not checked", {{"/volume1", "size=1m"}}, "7278", true, kAbsent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.netInstall = true;
        // Must lie outside /volume1, because the tmpfs mounted there would hide a patch directory
        // below it, the updater included.
        m.patchDir = "/patch";
        m.installed = With(Installed(), "buildnumber", c.build);
        m.patch = With(Patch(), "packageextractsize", "150000");
        Build(root, m);
        std::string script;
        // The commands are joined with &&, so if a mount fails the updater does not start and the
        // case fails, rather than measuring the file system underneath.
        for (const auto &[point, options] : c.volumes)
            script += "mkdir -p " + point + " && /usr/bin/mount -t tmpfs -o " + options + " tmpfs " + point + " && ";
        // exec puts the updater in the shell's place, which makes the exit status the updater's
        // own.
        script += "exec /patch/updater";
        Outcome o;
        o.r = root.Shell(script);
        o.progress = root.TryReadFile("/tmp/update.progress").value_or("");
        o.message = root.TryReadFile("/tmp/update.message").value_or("");
        o.updateLog = root.TryReadFile("/var/log/brenupdate.log").value_or("");
        if (c.enough) {
            ExpectPastAnalysis(o);
            EXPECT_EQ(o.message, kMessageSeed);
        } else {
            ExpectRefused(o, 16);
            EXPECT_EQ(o.message, Extramsg(kRoom));
        }
        if (c.log) {
            EXPECT_TRUE(o.r.HasLog(c.log)) << o.r.Describe();
        } else {
            // A case without a log line claims something here: the check has left no line at all.
            // Its volume of 1 MiB would have failed, so build 7278 is shown to skip the check, not
            // to pass it.
            EXPECT_TRUE(o.r.LogsMatching("CheckPackageSize").empty()) << o.r.Describe();
        }
    }
}

// In the installer's ramdisk the disk's own system must take the patch too;
// the same build is allowed there.
TEST(AnalysisDisk, NetworkInstallChecksTheSystemOnTheDisk) {
    struct Case {
        const char *what;
        const char *diskBuild;  // kAbsent: no readable system on the disk
        int mountStatus;
        // The patch is build 23100. A disk with 23100 passes although the full upgrade refuses an
        // equal build with 10; 23200 is newer and gets that code.
        int code;
    } cases[] = {
        {"same build", "23100", 0, 0},
        {"older disk", "20000", 0, 0},
        {"disk below the oldest upgradable build", "7320", 0, 0},
        {"newer disk", "23200", 0, 10},
        {"empty disk", kAbsent, 0, 0},
        {"mount fails", "23000", 32, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.netInstall = true;
        m.mountStatus = c.mountStatus;
        Build(root, m);
        // Put directly where the updater looks after mounting. In the case with the failed mount
        // these files are readable all the same, so code 5 comes from mount's exit status and not
        // from a missing system.
        if (c.diskBuild) {
            root.File("/tmpRoot/etc.defaults/breninfo.conf", "unique=\"bren_x86_ds\"\n");
            root.File("/tmpRoot/etc.defaults/VERSION", KeyFile(With(Installed(), "buildnumber", c.diskBuild)));
        }
        Outcome o = RunUpdater(root);
        if (c.code == 0) {
            ExpectPastAnalysis(o);
        } else {
            ExpectRefused(o, c.code);
        }
        // Later steps may mount it again: the analysis's mount is the first.
        auto mounts = root.Calls("/bin/mount");
        ASSERT_GE(mounts.size(), 1u);
        EXPECT_EQ(mounts[0].args, (std::vector<std::string>{"/dev/sata1p1", "/tmpRoot"}));
        // Unmounted on every path after the attempt.
        auto umounts = root.Calls("/bin/umount");
        ASSERT_GE(umounts.size(), 1u) << o.r.Describe();
        EXPECT_EQ(umounts[0].args, (std::vector<std::string>{"-f", "/tmpRoot"}));
        // The unmount just checked is expected in this case as well, unlike in the -d mode, where
        // a failed mount is followed by none.
        if (c.mountStatus != 0) {
            EXPECT_TRUE(o.r.HasLog("mount root partition failed. devPath=/dev/sata1p1, path=/tmpRoot"));
            EXPECT_TRUE(o.r.HasLog("fail to mount root partition at /tmpRoot"));
        }
    }
}

// -d: mount, read, gate, unmount; no progress and no failure tail.
TEST(AnalysisDisk, DiskCheckMode) {
    // Each case gives the exit status for one pair of disk and patch. The patch may be equal or
    // newer: 23000 on 23000 passes, 22999 is refused with 10. A disk that is too old or holds no
    // system passes as well, but a major below 2 or a patch that cannot be read does not.
    struct Case {
        const char *what;
        bool netInstall;
        std::string platform;
        std::optional<Keys> disk;  // the installed VERSION on the disk
        std::optional<Keys> patch;
        int mountStatus;
        int exitStatus;
    } cases[] = {
        {"equal build", true, "", Installed(), With(Patch(), "buildnumber", "23000"), 0, 0},
        {"newer patch", true, "", Installed(), Patch(), 0, 0},
        {"too old disk", true, "", With(Installed(), "buildnumber", "5000"), Patch(), 0, 0},
        {"older patch", true, "", Installed(), With(Patch(), "buildnumber", "22999"), 0, 10},
        {"disk major 1", true, "", With(Installed(), "majorversion", "1"), Patch(), 0, 13},
        {"no system on the disk", true, "", std::nullopt, Patch(), 0, 0},
        {"no patch VERSION", true, "", Installed(), std::nullopt, 0, 7},
        {"patch without unique", true, "", Installed(), With(Patch(), "unique", kAbsent), 0, 9},
        {"raid device", true, "supportraid=\"yes\"\n", Installed(), Patch(), 0, 0},
        {"mount fails", true, "", Installed(), Patch(), 1, 5},
        {"installed system", false, "", Installed(), Patch(), 0, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.netInstall = c.netInstall;
        // An empty platform keeps the default without RAID. Another one replaces the default text
        // instead of adding to it.
        if (!c.platform.empty()) m.platform = c.platform;
        m.patch = c.patch;
        m.mountStatus = c.mountStatus;
        Build(root, m);
        if (c.disk) {
            root.File("/tmpRoot/etc.defaults/breninfo.conf", "unique=\"bren_x86_ds\"\n");
            root.File("/tmpRoot/etc.defaults/VERSION", KeyFile(*c.disk));
        }
        // The updater itself need not sit in the checked directory.
        Outcome o = RunUpdater(root, {"-d", kPatchDir});
        EXPECT_TRUE(o.r.Exited(c.exitStatus)) << o.r.Describe();
        EXPECT_TRUE(o.progress.empty()) << o.progress;
        EXPECT_EQ(o.updateLog.find("Failed to accomplish"), std::string::npos) << o.updateLog;
        auto mounts = root.Calls("/bin/mount");
        auto umounts = root.Calls("/bin/umount");
        // On an installed system -d ends with 255 before anything is mounted, so the checks on
        // mounts further down do not apply.
        if (!c.netInstall) {
            EXPECT_TRUE(o.r.HasLog("Bad parameters: is network install: 0")) << o.r.Describe();
            EXPECT_TRUE(mounts.empty());
            continue;
        }
        // Exactly one, because this mode ends after the check; a full run may mount again in later
        // steps.
        ASSERT_EQ(mounts.size(), 1u);
        // Treats every platform text other than the empty one as RAID, which holds for the cases
        // above. A new case with another platform needs this line changed too.
        EXPECT_EQ(mounts[0].args[0], c.platform.empty() ? "/dev/sata1p1" : "/dev/md0");
        // Unmounted after a successful mount only.
        EXPECT_EQ(umounts.size(), c.mountStatus == 0 ? 1u : 0u);
        EXPECT_EQ(o.message, kMessageSeed);
    }
}

// Every failure of this step has code 12, whatever the cause, where the full upgrade tells a
// missing patch VERSION (7), an unreadable system (8) and a patch without unique (9) apart. The
// comparison ignores case, as the pair BREN_x86_DS and bren_x86_ds shows.
TEST(AnalysisSmallUpdate, IdentityCheckOnly) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        const char *unique;
        std::optional<Keys> patch;
        bool refused;
        const char *log;
    } cases[] = {
        {"other unique", {"-r", "/volume1"}, "bren_x86_rs", Patch(), true,
         "Org Unique = [bren_x86_rs], New Unique=[bren_x86_ds]"},
        {"group and small", {"-g", "-r", "/volume1"}, "bren_x86_rs", Patch(), true,
         "Org Unique = [bren_x86_rs], New Unique=[bren_x86_ds]"},
        {"no patch VERSION", {"-r", "/volume1"}, "bren_x86_ds", std::nullopt, true,
         "the file [/volume1/upd@te/VERSION] is not exist"},
        {"no patch unique", {"-r", "/volume1"}, "bren_x86_ds", With(Patch(), "unique", kAbsent), true,
         "Fail to Read Patch Unique"},
        {"unreadable system", {"-r", "/volume1"}, kAbsent, Patch(), true,
         "fail to read company in ///etc.defaults/breninfo.conf"},
        // No gate in a small update: an older build with the same identity passes.
        {"same identity", {"-r", "/volume1"}, "BREN_x86_DS", With(Patch(), "buildnumber", "100"), false, kAbsent},
        // A group update alone skips the step.
        {"group only", {"-g"}, "bren_x86_rs", std::nullopt, false, kAbsent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.unique = c.unique;
        m.patch = c.patch;
        Build(root, m);
        Outcome o = RunUpdater(root, c.args);
        if (c.refused) {
            // Spelled out instead of calling ExpectRefused, since this step logs a line of its own
            // without the error number.
            EXPECT_TRUE(o.r.Exited(12)) << o.r.Describe();
            EXPECT_EQ(o.progress, "A:-12:      ");
            EXPECT_TRUE(o.r.HasLog("fail to analyze smallupdate Unique")) << o.r.Describe();
        } else {
            ExpectPastAnalysis(o);
        }
        if (c.log) {
            EXPECT_TRUE(o.r.HasLog(c.log)) << o.r.Describe();
        }
        // The gate and the space checks are not part of it.
        EXPECT_TRUE(o.r.LogsMatching("^orgBuildNumber").empty()) << o.r.Describe();
        EXPECT_TRUE(root.Calls("/sbin/sfdisk").empty());
        // Unlike the too-old and space refusals of the full upgrade, these leave no sentence for
        // the user.
        EXPECT_EQ(o.message, kMessageSeed);
    }
}

namespace {

// Exits with the number in /tmp/rc.<name><first argument>, 0 without one;
// every call is recorded by the stand-in.
std::string ToolScript(const std::string &name) {
    // The tool replies through its exit status, and the test chooses it by file: with 3 in
    // /tmp/rc.tool--cluster-size, a call with --cluster-size exits with 3. An exit status ends at
    // 255, so no larger size can be set this way.
    return "f=\"/tmp/rc." + name + "$1\"\nif [ -f \"$f\" ]; then exit $(cat \"$f\"); fi\nexit 0\n";
}

}  // namespace

// The virtual-machine cluster: the preparer's answer against the upgrade's
// exit status.
TEST(AnalysisCluster, PreparationAgainstTheExitStatus) {
    // The preparer's status decides for a cluster of several hosts: 0 and 1 let the upgrade go on,
    // 2 becomes 56, 3 becomes 58, and 4 and 9 become 57. A single host needs no preparer, and a
    // size of 0 counts as unknown and ends with 57. Many cases that go on use size 0 on purpose,
    // because asking for the size would have stopped them.
    struct Case {
        const char *what;
        int clusterSize;
        std::optional<int> preparer;  // the system preparer's exit status; nullopt: not installed
        int exitStatus;               // 0: the upgrade goes on
        // Mostly paths of files to create, but some entries are names that the loop below turns
        // into other contents or another file.
        std::vector<std::string> files = {};
        const char *build = "23000";  // below the built-in record
        bool tool = true;
    } cases[] = {
        {"single host", 1, 0, 0},
        {"size unknown", 0, 0, 57},
        {"prepared", 3, 0, 0},
        {"preparer says already", 3, 1, 0},
        {"preparer 2", 3, 2, 56},
        {"preparer 3", 3, 3, 58},
        {"preparer 4", 3, 4, 57},
        {"preparer 9", 3, 9, 57},
        {"old package goes on to the preparer", 255, 3, 58},
        {"the tool prepares", 3, std::nullopt, 56, {"/tmp/rc.tool--vks-upgrade-prepare"}},
        {"no preparer at all", 3, std::nullopt, 57, {}, "23000", false},
        {"HA runs", 0, 2, 0, {"/tmp/.ha.running"}},
        {"already upgrading", 0, 2, 0, {"/usr/bren/etc/ccc/incompatible.upgrading"}},
        {"compatible", 0, 2, 0, {}, "23527"},
        {"forced, single host", 1, 2, 0, {"/tmp/.ccc.force.incompatible.upgrade"}, "23527"},
        {"forced, cluster", 3, 2, 56, {"/tmp/.ccc.force.incompatible.upgrade"}, "23527"},
        {"override", 0, 2, 0, {"/tmp/ccc.compatibility.record.overwrite.qc"}},
        {"half override", 0, 2, 57, {"/tmp/ccc.half"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.installed = With(Installed(), "buildnumber", c.build);
        // Must be above every installed build used here; the default 23100 is older than 23527 and
        // the version gate would refuse it with 10.
        m.patch = With(Patch(), "buildnumber", "30000");
        Build(root, m);
        root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
        if (c.tool) root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool", ToolScript("tool"));
        root.StandIn("/var/packages/Virtualization/target/bin/brencccguest");
        root.File("/tmp/rc.tool--cluster-size", std::to_string(c.clusterSize) + "\n");
        if (c.preparer) {
            root.StandInScript("/usr/bren/bin/brencccupgradeprepare", "exit " + std::to_string(*c.preparer) + "\n");
        }
        for (const std::string &file : c.files) {
            if (file == "/tmp/rc.tool--vks-upgrade-prepare") {
                // Makes the tool itself exit with 2 when asked to prepare, in the case where the
                // system preparer is not installed. The result is 56, the same as for a 2 from the
                // preparer.
                root.File(file, "2\n");
            } else if (file == "/tmp/ccc.compatibility.record.overwrite.qc") {
                // The override needs both keys. It lowers the compatible build to 20000, below the
                // installed 23000, so the unknown cluster size no longer matters.
                root.File(file, "vernum_compatible=\"20000\"\ncritnum_compatible=\"0\"\n");
            } else if (file == "/tmp/ccc.half") {
                // /tmp/ccc.half is not created: the name asks for the real override file with one
                // of its two keys. The run ends with 57 as it does without an override, so a
                // partial one does not count.
                root.File("/tmp/ccc.compatibility.record.overwrite.qc", "vernum_compatible=\"20000\"\n");
            } else {
                // An empty file is enough, as these are markers whose presence counts.
                root.File(file, "");
            }
        }
        Outcome o = RunUpdater(root);
        if (c.exitStatus == 0) {
            ExpectPastAnalysis(o);
        } else {
            EXPECT_TRUE(o.r.Exited(c.exitStatus)) << o.r.Describe();
            EXPECT_EQ(o.progress, "A:-" + std::to_string(c.exitStatus) + ":      ");
            EXPECT_TRUE(o.r.HasLog("fail to analyze ccc, error = " + std::to_string(c.exitStatus))) << o.r.Describe();
        }
        // The size is tested first because most cases have no files, and files[0] must not be read
        // from an empty vector.
        const bool skipped = c.files.size() == 1 && (c.files[0] == "/tmp/.ha.running" ||
                                                     c.files[0] == "/usr/bren/etc/ccc/incompatible.upgrading");
        if (skipped) {
            EXPECT_TRUE(root.Calls("brenccctool").empty());
            EXPECT_TRUE(root.Calls("brencccupgradeprepare").empty());
        }
        // The line is expected even where the cluster is already upgrading or the builds are
        // compatible; a running HA alone ends the step before it. The name is made a string so
        // that the texts are compared and not the pointers.
        EXPECT_EQ(o.r.HasLog("CCC host upgrade preparing..."), std::string(c.what) != "HA runs") << o.r.Describe();
    }
}

TEST(AnalysisCluster, GuestsShutDownWhenNoPreparationIsNeeded) {
    // Two ways to need no preparation: 23527 is compatible, so the cluster size is not asked for,
    // while 23000 is not and passes because the tool reports a single host.
    for (const char *build : {"23527", "23000"}) {
        SCOPED_TRACE(build);
        Root root;
        Machine m;
        m.installed = With(Installed(), "buildnumber", build);
        m.patch = With(Patch(), "buildnumber", "30000");
        Build(root, m);
        root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
        root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool", "exit 1\n");  // single host
        root.StandIn("/var/packages/Virtualization/target/bin/brencccguest");
        Outcome o = RunUpdater(root);
        ExpectPastAnalysis(o);
        auto guests = root.Calls("brencccguest");
        ASSERT_EQ(guests.size(), 1u) << o.r.Describe();
        EXPECT_EQ(guests[0].args, std::vector<std::string>{"-S"});
        // Tells the two ways apart: no tool call for the compatible build, and just the one for
        // the size otherwise.
        EXPECT_EQ(root.Calls("brenccctool").size(), std::string(build) == "23527" ? 0u : 1u);
    }
}

// A root partition that is already mounted from the system device is used as
// it is; one mounted from something else is mounted over.
TEST(AnalysisDisk, AlreadyMountedRootPartition) {
    for (const char *source : {"/dev/sata1p1", "/dev/other"}) {
        SCOPED_TRACE(source);
        Root root;
        Machine m;
        m.netInstall = true;
        Build(root, m);
        // Kept in /seed and copied after the mount, because files placed in /tmpRoot beforehand
        // would be hidden by the tmpfs.
        root.File("/seed/etc.defaults/breninfo.conf", "unique=\"bren_x86_ds\"\n");
        root.File("/seed/etc.defaults/VERSION", KeyFile(Installed()));
        Outcome o;
        // A tmpfs takes any text as its source, so the mount table can show /dev/sata1p1 without
        // such a device. This mount goes through /usr/bin/mount and stays out of the calls counted
        // below.
        o.r = root.Shell(std::string("mkdir -p /tmpRoot && /usr/bin/mount -t tmpfs ") + source +
                         " /tmpRoot && cp -a /seed/. /tmpRoot/ && exec " + kPatchDir + "/updater -d " + kPatchDir);
        const bool same = std::string(source) == "/dev/sata1p1";
        EXPECT_TRUE(o.r.Exited(0)) << o.r.Describe();
        EXPECT_EQ(o.r.HasLog("already mounted. dev=/dev/sata1p1, path=/tmpRoot"), same) << o.r.Describe();
        EXPECT_EQ(root.Calls("/bin/mount").size(), same ? 0u : 1u);
        // Unmounted once in both cases, even where the updater found the partition mounted and did
        // not mount it itself.
        EXPECT_EQ(root.Calls("/bin/umount").size(), 1u);
        // The seeded system was read in both cases. With the other source it stays visible because
        // the recorded mount call mounts nothing over it.
        EXPECT_TRUE(o.r.HasLog("orgBuildNumber = 23000, newBuildNumber=23100")) << o.r.Describe();
    }
}
