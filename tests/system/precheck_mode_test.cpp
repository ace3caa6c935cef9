// System tests of the pre-upgrade check (updater -p): the hard checks that
// block with can_continue=no, the soft check's notes with can_continue=yes,
// the disk compatibility database refresh and the language of the texts.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;

namespace {

// Build places the patch's VERSION, its texts and the link to the updater here, and PreCheck
// starts the program through that link. The database tests put their archive in the same folder.
constexpr char kPatchDir[] = "/patch/upd@te";
// The check leaves its answer here as key="value" lines. Some tests plant a file or a link at this
// path first, to see whether a run replaces it, removes it or leaves it alone.
constexpr char kResult[] = "/tmp/customized_reason";

using Keys = std::map<std::string, std::string>;

// The map sorts its keys, so the lines come out in key order however the map was filled. Values go
// between the quotes as they are; a double quote or a newline inside one would break its line.
std::string KeyFile(const Keys &keys) {
    std::string text;
    for (const auto &[k, v] : keys) text += k + "=\"" + v + "\"\n";
    return text;
}

// The texts of one language: each value names its key and language, so a
// result shows which text was taken.
std::string Strings(const std::string &lang) {
    // These texts hold no placeholder and can be built in one loop. A text with %s in it must be
    // added separately below, or its placeholder would be lost.
    const char *keys[] = {"vmm_incompatible_upgrade_suggest",
                          "full_volume_desc",
                          "ldap_with_bha_desc",
                          "block_new_vks_dr_desc",
                          "VKS7_not_support_dvks",
                          "incompatible_desc",
                          "never_support_desc",
                          "update_to_deskwork3",
                          "update_to_deskwork3_and_replace_syncbay",
                          "fwupgrade_upgrade_vks_warning",
                          "vmm_will_enter_incompatible_after_update_desc",
                          "must_read_description_short"};
    std::string text;
    // With lang "ger" the key full_volume_desc gives the line
    // full_volume_desc="ger:full_volume_desc", so an expectation can spell out the text without
    // looking it up.
    for (const char *k : keys) text += std::string(k) + "=\"" + lang + ":" + k + "\"\n";
    // The updater fills in each %s, so the tests expect the finished text: not_enough_version
    // becomes "enu:upgrade to VKS 4.3 first" when the step to take is VKS 4.3.
    text += "not_enough_version=\"" + lang + ":upgrade to %s first\"\n";
    text += "incompatible_eunit=\"" + lang + ":unit %s\"\n";
    text += "not_supported_pkg_for_bha=\"" + lang + ":conflict %s\"\n";
    text += "update_to_new_reelhall=\"" + lang + ":video on %s needs %s\"\n";
    return text;
}

// The defaults describe a machine on 7.1 build 23000 that passes the check with nothing to report.
// A test changes just the keys it is about, so a different outcome can be traced to that change.
struct Machine {
    Keys installed = {{"majorversion", "7"}, {"minorversion", "1"}, {"buildphase", "0"},
                      {"productversion", "7.1"}, {"buildnumber", "23000"}};
    // The unique value equals the one Build writes to breninfo.conf. The package size of 1000
    // counts in KiB against the free space of a volume, which matters once a test mounts one.
    Keys patch = {{"unique", "bren_x86_ds"}, {"majorversion", "7"},          {"minorversion", "2"},
                  {"buildphase", "0"},       {"productversion", "7.2"},      {"buildnumber", "23100"},
                  {"extractsize", "1000"},   {"packageextractsize", "1000"}, {"indexdbextractsize", "10"},
                  {"brenhdpackimgextractsize", "10"}};
    // When false, Build leaves out both language files, and the check then has no text to show.
    bool strings = true;
};

// Call this before a test adds its own files: some tests write a path again afterwards, as
// UnreadableInstalledReleaseFails does with VERSION, and the later content has to win.
void Build(Root &root, const Machine &m = {}) {
    root.File("/initrd", "");
    root.File("/etc.defaults/VERSION", KeyFile(m.installed));
    root.File("/etc.defaults/breninfo.conf", "unique=\"bren_x86_ds\"\nos_name=\"VKS\"\n");
    root.File(std::string(kPatchDir) + "/VERSION", KeyFile(m.patch));
    root.Symlink(std::string(kPatchDir) + "/updater", bren::sandbox::kUpdater);
    if (m.strings) {
        // Both languages are present with different values, so picking the wrong file changes the
        // result instead of going unnoticed.
        root.File(std::string(kPatchDir) + "/texts/enu/strings", Strings("enu"));
        root.File(std::string(kPatchDir) + "/texts/ger/strings", Strings("ger"));
    }
    // The folder starts empty. A test of the refresh fills it with the pairs that count as
    // installed.
    root.Directory("/var/lib/disk-compatibility");
}

// Wraps a string in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. An empty string becomes '', which still counts
// as an argument.
std::string Quote(const std::string &s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the check as the web interface does, after the shell prelude (mounts).
RunResult PreCheck(Root &root, const std::vector<std::string> &args = {}, const std::string &prelude = "") {
    std::string command = Quote(std::string(kPatchDir) + "/updater") + " -p";
    for (const std::string &a : args) command += " " + Quote(a);
    // With exec the updater takes the place of the shell, so the status or signal in the result is
    // its own. The && keeps the check from running on a half-prepared machine: if a mount in the
    // prelude fails, the shell ends with that failure instead.
    return root.Shell(prelude.empty() ? "exec " + command : prelude + " && exec " + command);
}

// Tells a key that is not there from one with an empty value: the first gives "<absent>", the
// second "". A result file that cannot be read counts as empty, so its keys are absent too. If a
// key occurs twice, the last line wins.
std::string ResultKey(Root &root, const std::string &key) {
    const std::string text = root.TryReadFile(kResult).value_or("");
    const std::string prefix = key + "=";
    std::string value;
    bool found = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // The last line may lack its newline; it then reaches to the end of the text. Setting at
        // to end + 1 afterwards goes past the size and ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // The match starts at the first character and includes the equals sign, so asking for
        // reason finds neither a longer key that begins with it nor the word inside another value.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            value = line.substr(prefix.size());
            found = true;
        }
        at = end + 1;
    }
    if (!found) return "<absent>";
    // Takes off one pair of quotes. The length test is needed because in a value of a single quote
    // character front and back are the same one. Escapes are left as they stand.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

::testing::AssertionResult Blocked(Root &root, const RunResult &r, const std::string &reason) {
    // Status 62 alone does not prove a block: soft notes end with 62 as well, and so do runs that
    // fail before they reach an answer. can_continue tells the three apart, as it is no, yes or
    // absent.
    if (!r.Exited(62)) return ::testing::AssertionFailure() << r.Describe();
    if (ResultKey(root, "can_continue") != "no")
        return ::testing::AssertionFailure() << "can_continue is " << ResultKey(root, "can_continue");
    if (ResultKey(root, "reason") != reason)
        return ::testing::AssertionFailure() << "reason is \"" << ResultKey(root, "reason") << "\"";
    // Runs that reach the soft check carry a leading_note. Its absence shows that the hard check
    // ended the run before that.
    if (ResultKey(root, "leading_note") != "<absent>") return ::testing::AssertionFailure() << "soft check ran";
    return ::testing::AssertionSuccess();
}

// Sets the status alone and leaves the other fields of the answer at their defaults, for tools
// whose exit status is the whole reply.
bren::sandbox::StandInAnswer ExitWith(int status) {
    bren::sandbox::StandInAnswer answer;
    answer.exitStatus = status;
    return answer;
}

// Exits with the number in /tmp/rc.<name><first argument>, 0 without one.
std::string ToolScript(const std::string &name) {
    // One script can answer several questions: under the name "tool", the argument --cluster-size
    // reads /tmp/rc.tool--cluster-size, and a 3 in that file becomes exit status 3. The number is
    // a process status, so it must lie between 0 and 255.
    return "f=\"/tmp/rc." + name + "$1\"\nif [ -f \"$f\" ]; then exit $(cat \"$f\"); fi\nexit 0\n";
}

}  // namespace

TEST(PreCheck, NothingToShowWritesAnEmptyReasonAndPasses) {
    Root root;
    Build(root);
    root.File(kResult, "reason=\"left by an earlier run\"\nstale=\"1\"\n");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(ResultKey(root, "leading_note"), "enu:must_read_description_short");
    EXPECT_EQ(ResultKey(root, "can_continue"), "yes");
    EXPECT_EQ(ResultKey(root, "reason"), "");
    // The file is made afresh in every run.
    EXPECT_EQ(ResultKey(root, "stale"), "<absent>");
    // This patch carries no DiskCompatibilityDB.tar. The test that supplies one expects this text
    // to stay out of the log, so the two together tie the message to the archive.
    EXPECT_TRUE(r.HasLogContaining("does not exist")) << r.Describe();
    // No expansion-unit hosts on this machine: that step passes.
    EXPECT_TRUE(r.HasLog("failed to enum EBox info")) << r.Describe();
}

TEST(PreCheck, LanguageChoosesTheTextsAndUnsafeCodesReadEnglish) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-l", "ger"}, "ger"},
        {{"-l", "../x"}, "enu"},
        {{"-l", ".."}, "enu"},
        {{}, "enu"},
    };
    for (const auto &[args, lang] : cases) {
        // args is either empty or the option followed by its code, so index 1 is the language
        // asked for.
        SCOPED_TRACE(args.empty() ? "none" : args[1]);
        Root root;
        Build(root);
        // Texts outside the patch that a path climb would reach.
        root.File(std::string(kPatchDir) + "/texts/x/strings", Strings("climbed"));
        root.File("/patch/x/strings", Strings("climbed"));
        RunResult r = PreCheck(root, args);
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        // The value begins with the language it was read from, so this one comparison shows which
        // strings file was used.
        EXPECT_EQ(ResultKey(root, "leading_note"), lang + ":must_read_description_short");
    }
}

TEST(PreCheck, MissingStringsFileFailsWithoutResult) {
    Root root;
    Machine m;
    m.strings = false;
    Build(root, m);
    // An answer from an earlier run is in place. It must be gone after the failure, or a reader
    // would take the old reason for the outcome of this run.
    root.File(kResult, "reason=\"old\"\n");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(62)) << r.Describe();
    EXPECT_FALSE(root.Exists(kResult));
    // The log names the full path that was tried, which also shows that a run without -l looks for
    // the enu texts.
    EXPECT_FALSE(r.LogsMatching("Failed to get strings! /patch/upd@te/texts/enu/strings.*").empty()) << r.Describe();
}

TEST(PreCheck, PassiveHaNodeKeepsTheOldResult) {
    Root root;
    Build(root);
    // The pair is marked as running, but /tmp/ha_role_active, which HaPairChecks adds, is not
    // there; that makes this the passive node. It exits with 0 and leaves the result file byte for
    // byte as it was, unlike the failing run above, which removes it.
    root.File("/tmp/.ha.running", "");
    root.File(kResult, "reason=\"old\"\n");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(root.ReadFile(kResult), "reason=\"old\"\n");
}

TEST(PreCheck, PlantedResultLinkIsNotFollowed) {
    Root root;
    Build(root);
    root.File("/etc/victim", "keep\n");
    // If the updater opened the path and wrote through the link, its result would land in
    // /etc/victim. The content check below would show that.
    root.Symlink(kResult, "/etc/victim");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(root.ReadFile("/etc/victim"), "keep\n");
    // Lstat looks at the entry itself. With a call that follows links, a link still in place would
    // pass as the regular file it points to.
    const auto st = root.Lstat(kResult);
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(S_ISREG(st->st_mode));
}

// The rows expect the next step to depend on major * 100 + minor and on the build. Below build
// 7321, 200 leads to 2.1, 201 and 402 to 4.3, 403 and 499 to 5.0. From 500 on, build 5564 leads to
// 5.2-5565 and build 5565 to 6.0-7321. At build 7321 even a 2.0 passes.
TEST(PreCheck, OldReleasesAreToldWhereToGoFirst) {
    struct Case {
        const char *major, *minor, *build;
        const char *release;  // nullptr: the step passes
        // The number as the updater logs it: major 4 and minor 99 give 499. The passing row leaves
        // it empty, because its branch ends before the log is compared.
        const char *combined = "";
    } cases[] = {
        {"2", "0", "7000", "2.1", "200"},  {"4", "2", "7320", "4.3", "402"}, {"4", "3", "7000", "5.0", "403"},
        {"5", "2", "5000", "5.2-5565", "502"}, {"5", "2", "6000", "6.0-7321", "502"},
        // Each bound from both sides.
        {"2", "1", "7000", "4.3", "201"}, {"4", "99", "7000", "5.0", "499"}, {"5", "0", "7000", "6.0-7321", "500"},
        {"5", "0", "5564", "5.2-5565", "500"}, {"5", "0", "5565", "6.0-7321", "500"},
        {"2", "0", "7321", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.major) + "." + c.minor + "-" + c.build);
        Root root;
        Machine m;
        // productversion keeps its default of 7.1 in each row, so the different outcomes come from
        // the three keys set here.
        m.installed["majorversion"] = c.major;
        m.installed["minorversion"] = c.minor;
        m.installed["buildnumber"] = c.build;
        Build(root, m);
        RunResult r = PreCheck(root);
        if (!c.release) {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
            continue;
        }
        // The release goes into the placeholder with the product name in front, so the row with
        // 4.3 expects "enu:upgrade to VKS 4.3 first".
        EXPECT_TRUE(Blocked(root, r, std::string("enu:upgrade to VKS ") + c.release + " first"));
        EXPECT_TRUE(r.HasLog(std::string("orgVKSVersion=") + c.combined)) << r.Describe();
        EXPECT_TRUE(r.HasLog("Version not enough")) << r.Describe();
    }
}

TEST(PreCheck, UnreadableInstalledReleaseFails) {
    Root root;
    Build(root);
    // The file exists and can be read, but holds none of the version keys. That is an error and
    // not an answer: the status is 62 as for a block, yet can_continue is never written.
    root.File("/etc.defaults/VERSION", "nothing=\"here\"\n");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(62)) << r.Describe();
    EXPECT_TRUE(r.HasLog("Failed to parse version to update")) << r.Describe();
    EXPECT_EQ(ResultKey(root, "can_continue"), "<absent>");
}

TEST(PreCheck, VirtualMachineClusterBlocksOnlyOnItsAnswers) {
    struct Case {
        const char *what;
        // 0 lets the check go on; 1 and 2 both block, and the log repeats the number.
        int allVmStop;  // the tool's answer to --is-all-vm-stop-in-cluster
        int clusterSize;
        bool blocks;
    } cases[] = {
        {"vms running", 2, 3, true},
        {"cluster unhealthy", 1, 3, true},
        {"all stopped", 0, 3, false},
        {"size unknown: -1", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Build(root);
        // The tests that want the cluster question asked set up the same three things: this
        // setting, the flag file and the tool itself.
        root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
        root.File("/tmp/.ccc.force.incompatible.upgrade", "");
        root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool", ToolScript("tool"));
        // Goes out as the tool's exit status, not as printed text. A status of 0 for the size
        // counts as unknown and is logged as error -1, which does not block.
        root.File("/tmp/rc.tool--cluster-size", std::to_string(c.clusterSize) + "\n");
        root.File("/tmp/rc.tool--is-all-vm-stop-in-cluster", std::to_string(c.allVmStop) + "\n");
        RunResult r = PreCheck(root);
        if (c.blocks) {
            EXPECT_TRUE(Blocked(root, r, "enu:vmm_incompatible_upgrade_suggest"));
            EXPECT_TRUE(r.HasLog("vmm related check fail " + std::to_string(c.allVmStop) + ".")) << r.Describe();
        } else {
            // The soft check's VM question is asked next.
            EXPECT_EQ(ResultKey(root, "can_continue"), "yes") << r.Describe();
        }
        if (c.clusterSize == 0) {
            EXPECT_TRUE(r.HasLog("Unknown error -1 when precheck")) << r.Describe();
        }
    }
}

// The limit is 100 MiB and includes its own value. A tmpfs of 102404 KiB less one 4 KiB page
// leaves 102400 KiB, which blocks; 102408 KiB leaves 102404 and passes. A configuration without a
// [section] names no LUN, so the same full volume does not block.
TEST(PreCheck, LunOnAFullVolumeBlocks) {
    struct Case {
        const char *what;
        const char *sizeKiB;  // tmpfs size; the configuration takes one 4 KiB page
        const char *conf;     // nullptr: none
        const char *where = "/volume1/@iSCSITrg/iscsi_lun.conf";
        bool blocks = true;
    } cases[] = {
        {"exactly 100 MiB free", "102404", "[lun1]\nsize=1\n"},
        {"the second place", "102404", "[lun1]\n", "/volume1/@iSCSI/LUN/iscsi_lun.conf"},
        {"one page more", "102408", "[lun1]\n", "/volume1/@iSCSITrg/iscsi_lun.conf", false},
        {"no section", "102404", "size=1\n", "/volume1/@iSCSITrg/iscsi_lun.conf", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Build(root);
        root.Directory("/volume1");
        root.File("/run/brenstorage/volumetab", "/dev/md1 /volume1 normal none loc-internal cnr-internal\n");
        // Cuts the file name off at the last slash; the prelude has to create this folder on the
        // new mount before it can write the file.
        const std::string dir = std::string(c.where).substr(0, std::string(c.where).rfind('/'));
        // The order matters. The mount covers what lies below /volume1, so a configuration placed
        // there beforehand would be hidden, and free space is measured after the file has taken
        // its page. printf %s writes the text without reading any percent sign or backslash in it.
        std::string prelude = std::string("mount -t tmpfs -o size=") + c.sizeKiB + "k tmpfs /volume1 && mkdir -p " +
                              Quote(dir) + " && printf %s " + Quote(c.conf) + " > " + Quote(c.where) +
                              " && stat -f -c '%a %S' /volume1 > /standin-log/free";
        RunResult r = PreCheck(root, {}, prelude);
        if (c.blocks) {
            // Checks the fixture before the verdict: if the tmpfs held a different amount, the row
            // would no longer test the exact limit.
            EXPECT_EQ(root.ReadFile("/standin-log/free"), "25600 4096\n");  // 104857600 bytes
            EXPECT_TRUE(Blocked(root, r, "enu:full_volume_desc<br>[/volume1]"));
            EXPECT_TRUE(r.HasLog("Out of free space for iSCSI LUN updater. root path: /volume1")) << r.Describe();
        } else {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
        }
    }
}

TEST(PreCheck, HaPairChecks) {
    struct Case {
        const char *what;
        const char *build;
        bool ldap;
        // 0 means the tool knows a version of the package, so it is installed and conflicts with
        // the pair; 1 means it is not there.
        int brenpkg;  // the package tool's exit status for Vastfold
        const char *reason;  // nullptr: passes
    } cases[] = {
        {"ldap on an old build", "15016", true, 1, "enu:ldap_with_bha_desc<br>"},
        {"ldap on the first fixed build", "15017", true, 1, nullptr},
        {"ldap disabled", "15016", false, 1, nullptr},
        {"conflicting package", "23000", false, 0, "enu:conflict Vastfold"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        // 15016 and 15017 lie on either side of the limit for the directory server. Both are far
        // above 7321, so the step for old releases lets them through and cannot be the one that
        // blocks.
        m.installed["buildnumber"] = c.build;
        Build(root, m);
        // Both files together make this the active node of a pair. With the first alone the run
        // would end early and keep the old result.
        root.File("/tmp/.ha.running", "");
        root.File("/tmp/ha_role_active", "");
        root.File("/usr/bren/etc/brenservice.d/ldap-server.cfg",
                  std::string(R"({"auto_start":")") + (c.ldap ? "yes" : "no") +
                      R"(","init_job_map":{"upstart":["slapd"]}})");
        root.StandIn("/usr/bren/bin/brenpkg", ExitWith(c.brenpkg));
        RunResult r = PreCheck(root);
        if (c.reason) {
            EXPECT_TRUE(Blocked(root, r, c.reason));
        } else {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
        }
        const auto calls = root.Calls("brenpkg");
        // A run that the directory server already blocks may end before the tool is asked, so an
        // empty list is accepted here.
        if (!calls.empty()) {
            EXPECT_EQ(calls[0].args, (std::vector<std::string>{"version", "Vastfold"}));
        }
    }
}

TEST(PreCheck, PackageChecksWithoutHaDoNotRun) {
    Root root;
    Build(root);
    // Status 0 is the answer that blocks on a pair. The run passes and the call list is empty, so
    // the tool was not asked, rather than asked and ignored.
    root.StandIn("/usr/bren/bin/brenpkg", ExitWith(0));
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(root.Calls("brenpkg").empty());
}

// The marker of a running replication blocks unless the skip file lies beside it. For the
// container edition the tool's status decides: 0 means it exists and blocks, 1 lets the run pass.
TEST(PreCheck, ReplicationAndContainerEdition) {
    struct Case {
        const char *what;
        std::vector<std::string> files;
        int dvksctl;  // -1: not installed
        const char *reason;
    } cases[] = {
        {"replication runs", {"/tmp/.systemdr.running"}, -1, "enu:block_new_vks_dr_desc<br>"},
        {"replication check skipped", {"/tmp/.systemdr.running", "/tmp/.skip_dr_upgrade_check"}, -1, nullptr},
        {"container edition", {}, 0, "enu:VKS7_not_support_dvks"},
        {"container edition absent", {}, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Build(root);
        for (const std::string &f : c.files) root.File(f, "");
        if (c.dvksctl >= 0) root.StandIn("/var/packages/Docker/target/tool/dvksctl", ExitWith(c.dvksctl));
        RunResult r = PreCheck(root);
        if (c.reason) {
            EXPECT_TRUE(Blocked(root, r, c.reason));
        } else {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
        }
        if (c.dvksctl >= 0) {
            const auto calls = root.Calls("dvksctl");
            // Stops the row unless there was exactly one call, so that calls[0] below is sure to
            // exist.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].args, (std::vector<std::string>{"--check-dvks-exist"}));
        }
    }
}

// The limit is build 1555 of version 2.0. A version without a build, "2.0", counts as older and
// blocks, while a lone "-" or an INFO file without a version cannot be parsed and fails the run.
TEST(PreCheck, VideoPackageBuild) {
    struct Case {
        const char *info;
        bool blocks;
        bool fails = false;  // the version cannot be read: 62 without a result
    } cases[] = {
        {"version=\"2.0-1554\"\n", true},
        {"version=\"2.0-1555\"\n", false},
        {"version=\"2.0\"\n", true},
        {"version=\"-\"\n", false, true},
        {"name=\"ReelHall\"\n", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.info);
        Root root;
        Build(root);
        root.File("/var/packages/ReelHall/INFO", c.info);
        RunResult r = PreCheck(root);
        // Asked before blocks, because a failed parse ends with 62 too; what sets it apart is that
        // no can_continue was written.
        if (c.fails) {
            EXPECT_TRUE(r.Exited(62)) << r.Describe();
            EXPECT_TRUE(r.HasLog("Failed to parse version to update")) << r.Describe();
            EXPECT_EQ(ResultKey(root, "can_continue"), "<absent>");
        } else if (c.blocks) {
            // Both placeholders of this text receive the product name, hence the word VKS twice.
            EXPECT_TRUE(Blocked(root, r, "enu:video on VKS needs VKS"));
            EXPECT_TRUE(r.HasLog("Version not enough: ReelHall")) << r.Describe();
        } else {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
        }
    }
}

// Packages are grouped under the heading of their note, incompatible ones before those no longer
// supported, and one <br> closes each group rather than each item. Some items show a display name
// instead of the folder name: MailDeck appears as "Mail Deck".
TEST(SoftCheck, PackageNotesListTheInstalledPackages) {
    const std::string item = "<li style=\"list-style-position: inside;\">";
    struct Case {
        std::vector<std::string> enabled;
        std::string reason;
    } cases[] = {
        {{"MailDeck"}, "enu:never_support_desc" + item + "Mail Deck</li><br>"},
        {{"CloudKeep", "MailDeck", "WebRelay"},
         "enu:incompatible_desc" + item + "CloudKeep</li><br>enu:never_support_desc" + item + "Mail Deck</li>" + item +
             "WebRelay</li><br>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        Root root;
        Build(root);
        for (const std::string &p : c.enabled) root.File("/var/packages/" + p + "/enabled", "");
        // A folder without its enabled file is not running.
        root.Directory("/var/packages/PhotoVault");
        RunResult r = PreCheck(root);
        // Notes give 62 although can_continue is yes: the status says that there is something to
        // show, and the key says whether the user may go on.
        ASSERT_TRUE(r.Exited(62)) << r.Describe();
        EXPECT_TRUE(r.HasLog("Inform user or block update flow")) << r.Describe();
        EXPECT_EQ(ResultKey(root, "can_continue"), "yes");
        EXPECT_EQ(ResultKey(root, "leading_note"), "enu:must_read_description_short");
        EXPECT_EQ(ResultKey(root, "reason"), c.reason);
    }
}

TEST(SoftCheck, RoomForThePackagesOnInternalVolumes) {
    // A 4 MiB tmpfs has 4096 KiB free; the packages need more than twice
    // packageextractsize.
    struct Case {
        const char *what;
        const char *mount;
        const char *packageKiB;
        bool note;
    } cases[] = {
        {"exactly twice", "/volume1", "2048", true},
        {"one KiB more", "/volume1", "2047", false},
        {"only a USB volume", "/volumeUSB1", "4000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Machine m;
        m.patch["packageextractsize"] = c.packageKiB;
        Build(root, m);
        // The mount point must exist before the prelude runs, since mount does not create it.
        root.Directory(c.mount);
        RunResult r = PreCheck(root, {}, std::string("mount -t tmpfs -o size=4m tmpfs ") + c.mount);
        if (c.note) {
            ASSERT_TRUE(r.Exited(62)) << r.Describe();
            // This note shares its text with the hard check for LUNs but names no volume after the
            // <br>, so the two cannot be confused.
            EXPECT_EQ(ResultKey(root, "reason"), "enu:full_volume_desc<br>");
            EXPECT_TRUE(r.HasLog("[CheckPackageSizeFullVolume] Find [1] internal volume, external volume count= [0]"))
                << r.Describe();
            EXPECT_TRUE(r.HasLog("CheckPackageSizeFullVolume, err=-1")) << r.Describe();
        } else {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
            EXPECT_EQ(ResultKey(root, "reason"), "");
            EXPECT_TRUE(r.HasLog("CheckPackageSizeFullVolume, err=0")) << r.Describe();
        }
    }
}

// Major versions 1 and 2 get the note, 3.0.1 and 0.9 do not. If SyncBay is installed as well, the
// text that also asks to replace it comes instead of the plain one, not in addition.
TEST(SoftCheck, DeskworkVersions) {
    struct Case {
        const char *version;
        bool syncBay;
        const char *reason;
    } cases[] = {
        {"2.4.1", false, "enu:update_to_deskwork3<br>"},
        {"1.0", true, "enu:update_to_deskwork3_and_replace_syncbay<br>"},
        {"3.0.1", false, ""},
        {"0.9", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        Root root;
        Build(root);
        root.File("/var/packages/Tabulon/INFO", std::string("version=\"") + c.version + "\"\n");
        if (c.syncBay) root.File("/var/packages/SyncBay/INFO", "version=\"1.0\"\n");
        RunResult r = PreCheck(root);
        // An empty reason starts with the terminating zero, so its row expects status 0; any other
        // row expects 62.
        EXPECT_TRUE(r.Exited(c.reason[0] ? 62 : 0)) << r.Describe();
        EXPECT_EQ(ResultKey(root, "reason"), c.reason);
    }
}

TEST(SoftCheck, VirtualMachineClusterNote) {
    Root root;
    Build(root);
    root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
    root.File("/tmp/.ccc.force.incompatible.upgrade", "");
    root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool", ToolScript("tool"));
    // There is no file for the question whether the machines are stopped, so the script answers it
    // with 0. That satisfies the hard check, and the size of 3 then leads to the soft note.
    root.File("/tmp/rc.tool--cluster-size", "3\n");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(62)) << r.Describe();
    EXPECT_EQ(ResultKey(root, "can_continue"), "yes");
    EXPECT_EQ(ResultKey(root, "reason"), "enu:vmm_will_enter_incompatible_after_update_desc<br>");
}

// Sets off four notes in one run and compares the whole text, so a change in their order fails
// here: packages, room on the volume, Deskwork, cluster.
TEST(SoftCheck, NotesComeInTheirOrder) {
    Root root;
    Build(root);
    root.File("/var/packages/MailDeck/enabled", "");
    root.File("/var/packages/Tabulon/INFO", "version=\"2.0\"\n");
    root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
    root.File("/tmp/.ccc.force.incompatible.upgrade", "");
    root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool", ToolScript("tool"));
    root.File("/tmp/rc.tool--cluster-size", "3\n");
    root.Directory("/volume1");
    // A tmpfs of 1 MiB has 1024 KiB free, less than twice the default package size of 1000, which
    // is enough to bring up the note about room.
    RunResult r = PreCheck(root, {}, "mount -t tmpfs -o size=1m tmpfs /volume1");
    ASSERT_TRUE(r.Exited(62)) << r.Describe();
    EXPECT_EQ(ResultKey(root, "reason"),
              "enu:never_support_desc<li style=\"list-style-position: inside;\">Mail Deck</li><br>"
              "enu:full_volume_desc<br>enu:update_to_deskwork3<br>"
              "enu:vmm_will_enter_incompatible_after_update_desc<br>");
}

TEST(SoftCheck, DiskCompatibilityDatabaseOnlyGrowsNewer) {
    Root root;
    Build(root);
    // The patch's databases: same, newer and new.
    const std::string src = root.ScratchPath("db");
    // The archive must hold a folder of this name, since the check unpacks it in the patch folder
    // and reads the pairs from there.
    const std::string dir = src + "/disk-compatibility";
    ASSERT_EQ(std::system(("mkdir -p " + Quote(dir)).c_str()), 0);
    const std::pair<std::string, std::string> files[] = {
        {"same.version", "5\n"},  {"same.db", "patch same\n"},   {"newer.version", "7\n"},
        {"newer.db", "patch newer\n"}, {"fresh.version", "1\n"}, {"fresh.db", "patch fresh\n"},
    };
    for (const auto &[name, text] : files) {
        FILE *fp = std::fopen((dir + "/" + name).c_str(), "w");
        ASSERT_NE(fp, nullptr);
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    }
    // tar runs on the host here, before the sandboxed run, so it needs the host's path of the
    // patch folder. Build has to come first to create that folder.
    const std::string tar = root.HostPath(std::string(kPatchDir)) + "/DiskCompatibilityDB.tar";
    ASSERT_EQ(std::system(("tar -cf " + Quote(tar) + " -C " + Quote(src) + " disk-compatibility").c_str()), 0);
    // Both sides have version 5 but different data. If equal versions were moved, the data would
    // change to "patch same".
    root.File("/var/lib/disk-compatibility/same.version", "5\n");
    root.File("/var/lib/disk-compatibility/same.db", "installed same\n");
    root.File("/var/lib/disk-compatibility/newer.version", "6\n");
    root.File("/var/lib/disk-compatibility/newer.db", "installed newer\n");
    // Records each call and then hands the same arguments to the real mv, so the test sees both
    // the order of the moves and the files they leave. It stands at /bin/mv and runs /usr/bin/mv,
    // so it does not call itself.
    root.StandInScript("/bin/mv", "exec /usr/bin/mv \"$@\"\n");

    RunResult r = PreCheck(root);
    // No disks in this machine: the drive-firmware question finds nothing.
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(ResultKey(root, "reason"), "");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/same.version"), "5\n");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/same.db"), "installed same\n");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/newer.version"), "7\n");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/newer.db"), "patch newer\n");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/fresh.version"), "1\n");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/fresh.db"), "patch fresh\n");
    // The patch keeps the unpacked folder, without the pairs that moved.
    EXPECT_TRUE(root.Exists(std::string(kPatchDir) + "/disk-compatibility/same.db"));
    EXPECT_FALSE(root.Exists(std::string(kPatchDir) + "/disk-compatibility/newer.db"));
    EXPECT_FALSE(r.HasLogContaining("does not exist")) << r.Describe();
    // Each pair moves version first; glob order is by name.
    const std::string from = std::string(kPatchDir) + "/disk-compatibility/";
    const std::string to = "/var/lib/disk-compatibility/";
    std::vector<std::vector<std::string>> moves;
    for (const auto &call : root.Calls("mv")) moves.push_back(call.args);
    // The pair "same" must not appear at all. "fresh" moves because nothing is installed under its
    // name, "newer" because 7 is above 6.
    EXPECT_EQ(moves, (std::vector<std::vector<std::string>>{
                         {"-f", from + "fresh.version", to + "fresh.version"},
                         {"-f", from + "fresh.db", to + "fresh.db"},
                         {"-f", from + "newer.version", to + "newer.version"},
                         {"-f", from + "newer.db", to + "newer.db"},
                     }));
}

TEST(SoftCheck, UnpackFailureSkipsTheRefresh) {
    Root root;
    Build(root);
    // The archive exists, so the step starts, but tar cannot read it. The failure is logged and
    // the check still passes with an empty reason.
    root.File(std::string(kPatchDir) + "/DiskCompatibilityDB.tar", "not a tar file");
    RunResult r = PreCheck(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    // The pattern wants a first digit from 1 to 9, so a logged status of 0 would not satisfy it.
    EXPECT_FALSE(r.LogsMatching("untar fail: [1-9][0-9]*").empty()) << r.Describe();
    EXPECT_EQ(ResultKey(root, "reason"), "");
}

// Started by a relative path, the check still finds its patch: the tools it
// runs work from "/".
TEST(SoftCheck, RelativeProgramPathRefreshesTheDatabase) {
    Root root;
    Build(root);
    const std::string src = root.ScratchPath("db");
    // echo ends its text with a newline, which is why the files are compared with "3\n" and
    // "data\n" below.
    ASSERT_EQ(std::system(("mkdir -p " + Quote(src + "/disk-compatibility") + " && echo 3 > " +
                           Quote(src + "/disk-compatibility/m.version") + " && echo data > " +
                           Quote(src + "/disk-compatibility/m.db") + " && tar -cf " +
                           Quote(root.HostPath(std::string(kPatchDir)) + "/DiskCompatibilityDB.tar") + " -C " +
                           Quote(src) + " disk-compatibility")
                              .c_str()),
              0);
    // PreCheck always uses the absolute path, so the command is written out here. Once a tool has
    // changed to "/", the name upd@te/updater would no longer lead to the patch unless the updater
    // had resolved it before.
    RunResult r = root.Shell("cd /patch && exec upd@te/updater -p");
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(ResultKey(root, "leading_note"), "enu:must_read_description_short");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/m.version"), "3\n");
    EXPECT_EQ(root.ReadFile("/var/lib/disk-compatibility/m.db"), "data\n");
}
