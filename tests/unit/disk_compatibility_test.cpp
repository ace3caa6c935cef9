/*
 * Pins the compatibility verdict of a disk from the smallest step outward: a build falls into an
 * interval of a timeline, a model and firmware key select that timeline, and whole queries then
 * find build, database and disk by themselves. The TEST cases pass json-c trees, strings or files
 * straight to the functions. The SANDBOX_TEST cases take a setup lambda that lays out a machine's
 * files under a Root before the body runs. The words support, unverified and not_support come out
 * as 1, 2 and 3, while 0 stands for no verdict and -1 for failure. kInfo serves both the lookup
 * test and the bay disk test, so an edit to it must suit both.
 */
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <regex.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../lib/hw/disk/disk_compatibility_internal.h"
#include "hw/disk_compatibility.h"
#include "hw/nvme.h"
#include "../support/disk_seam.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

// Owns one parsed tree for the length of a scope. Malformed text leaves p null, which
// json_object_put accepts, so a test may return early through ASSERT_TRUE. A copy would release
// the same reference twice, so pass the object by reference or hand out p.
struct Json {
    json_object *p;
    explicit Json(const char *text) : p(json_tokener_parse(text)) {}
    ~Json() { json_object_put(p); }
};

// Two tags cut the builds into three intervals, so the second array has to be one entry longer
// than the first.
const char kTimeline[] = R"({
  "vks_ver": ["42218.0", "64570.0"],
  "compatibility_interval": [{"compatibility": "support"}, {"compatibility": "unverified"},
                             {"compatibility": "not_support"}]})";

TEST(DiskCompatTimeline, BuildFallsIntoTheIntervalOfItsTags) {
    Json fw(kTimeline);
    ASSERT_TRUE(fw.p);
    const struct {
        const char *version;
        int32_t status;
    } cases[] = {
        {"100.0", 1}, {"42217.9", 1}, {"42218.0", 2}, {"50000.5", 2}, {"64570.0", 3}, {"99999.0", 3}, {"junk", 1},
    };
    for (const auto &c : cases) {
        // No case expects -7, so a call that returns 0 without writing a status is caught.
        int32_t status = -7;
        ASSERT_EQ(BRENDiskCompatibilityTimelineGet(fw.p, c.version, &status), 0) << c.version;
        EXPECT_EQ(status, c.status) << c.version;
    }
}

TEST(DiskCompatTimeline, BadShapesFailOrGiveNoVerdict) {
    int32_t status = -7;
    // Three tags would need four intervals. Build 2.0 would fall on the third entry, which exists,
    // so it is the count that makes this fail.
    Json three(R"({"vks_ver": ["1.0","2.0","3.0"], "compatibility_interval": [{},{},{}]})");
    EXPECT_EQ(BRENDiskCompatibilityTimelineGet(three.p, "2.0", &status), -1);
    Json none(R"({"fw_buildnumber": 3})");
    EXPECT_EQ(BRENDiskCompatibilityTimelineGet(none.p, "2.0", &status), -1);
    // A string in place of the tag array is not read as one tag, since one tag with one interval
    // would be the mismatch tested above. The sole interval then holds for the build.
    Json notArray(R"({"vks_ver": "1.0", "compatibility_interval": [{"compatibility": "support"}]})");
    ASSERT_EQ(BRENDiskCompatibilityTimelineGet(notArray.p, "2.0", &status), 0);
    EXPECT_EQ(status, 1);
    // The two intervals tell a missing word from an unknown one. Build 0.5 lies before the tag and
    // finds no word, which gives 0; build 5.0 finds "maybe", which counts as unverified, 2.
    Json noWord(R"({"vks_ver": ["1.0"], "compatibility_interval": [{"x": 1}, {"compatibility": "maybe"}]})");
    ASSERT_EQ(BRENDiskCompatibilityTimelineGet(noWord.p, "0.5", &status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(BRENDiskCompatibilityTimelineGet(noWord.p, "5.0", &status), 0);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(BRENDiskCompatibilityTimelineGet(nullptr, "5.0", &status), -1);
    EXPECT_EQ(BRENDiskCompatibilityTimelineGet(noWord.p, nullptr, &status), -1);
}

// Key order matters: json-c keeps the order of the text, and ST4000NM0035 fits both the second and
// the third key. An empty tag list leaves one interval that covers every build. The last two
// models are known but lack a usable default entry.
const char kInfo[] = R"({
  "HAT5300-8T": {
    "SC60": {"vks_ver": ["42218.0"], "compatibility_interval": [{"compatibility": "support"},
                                                                 {"compatibility": "not_support"}]},
    "default": {"vks_ver": [], "compatibility_interval": [{"compatibility": "support"}]}},
  "ST[0-9]+NM": {
    "default": {"vks_ver": [], "compatibility_interval": [{"compatibility": "unverified"}]}},
  "st4000": {
    "default": {"vks_ver": [], "compatibility_interval": [{"compatibility": "not_support"}]}},
  "NoDefault": {"X1": {"vks_ver": [], "compatibility_interval": [{"compatibility": "support"}]}},
  "NullFw": {"default": null}})";

TEST(DiskCompatLookup, ModelAndFirmwareEntries) {
    Json info(kInfo);
    ASSERT_TRUE(info.p);
    using bren::compat::StatusFromDb;
    // Firmware SC60 has its own timeline, so 40000.0 lies before its tag and gives 1, while
    // 42218.0 gives 3.
    EXPECT_EQ(StatusFromDb(info.p, "HAT5300-8T", "SC60", "40000.0", false), 1);
    EXPECT_EQ(StatusFromDb(info.p, "HAT5300-8T", "SC60", "42218.0", false), 3);
    // The last argument turns the 3 of the line above into 5. The next line shows that it leaves a
    // 1 alone, and that SC61, having no entry, is served by the default one.
    EXPECT_EQ(StatusFromDb(info.p, "HAT5300-8T", "SC60", "42218.0", true), 5);
    EXPECT_EQ(StatusFromDb(info.p, "HAT5300-8T", "SC61", "42218.0", true), 1);
    // The first key that matches as a pattern, ignoring case, wins.
    EXPECT_EQ(StatusFromDb(info.p, "st4000NM0035", "TN02", "1.0", false), 2);
    // The digits of this model are followed by V, so "ST[0-9]+NM" does not match and the later key
    // "st4000" decides.
    EXPECT_EQ(StatusFromDb(info.p, "ST4000VN008", "SC60", "1.0", false), 3);
    // An unknown model counts as unverified, 2. A known model with neither its firmware nor a
    // default entry gives 0 instead.
    EXPECT_EQ(StatusFromDb(info.p, "Unlisted", "1", "1.0", false), 2);
    EXPECT_EQ(StatusFromDb(info.p, "NoDefault", "X2", "1.0", false), 0);
    EXPECT_EQ(StatusFromDb(info.p, "NoDefault", "X1", "1.0", false), 1);
    EXPECT_EQ(StatusFromDb(info.p, "NullFw", "X1", "1.0", false), 0);
}

// Wraps the core from the inside out: a depth of 2 with "(", "a+", ")+" gives "((a+)+)+". The text
// grows by three characters a level, but where a + is compiled as one copy followed by a starred
// copy, each level doubles the work, and 16 levels make 65536 copies.
std::string Nested(const std::string &open, const std::string &core, const std::string &close, int depth) {
    std::string s = core;
    for (int i = 0; i < depth; ++i) s = open + s + close;
    return s;
}

// Keys are matched as patterns.  One whose compiled form would take more
// than a few megabytes, or one with a back-reference, matches nothing and
// is logged; every key here would match its model if it were compiled.
struct PatternCase {
    std::string key;
    std::string model;
    // Also decides the log: the check expects a skip line exactly for the keys where this is
    // false.
    bool matches;
};

// One table for the body that does the lookups and for the check that reads the log, so the two
// cannot drift apart. Neighbouring entries bracket the limit: "(.*){1,100}T" must still match
// while "(.*){1,700}" must not, and 300 copies of x pass where 40 times 40 copies of a do not.
// When the limit moves, both sides need to be looked at.
const std::vector<PatternCase> &PatternCases() {
    static const std::vector<PatternCase> cases = {
        {"A*+", "HAT5300", true},
        {"A" + std::string(40, '+'), "HAT5300", false},
        {"A{1,21000}", "HAT5300", false},
        {"x{1,32767}", "X1", false},
        {"A{,21000}", "HAT5300", false},
        {"A{20000,}", "HAT5300", false},
        {"(ab){1,10000}", "ab", false},
        {"(.*){1,32000}", "HAT5300", false},
        {"(.*){1,700}", "HAT5300", false},
        {"(.*){400,}", "HAT5300", false},
        {"((a{1,100}){1,100}){1,20}", "a", false},
        {"(a{1,40}){1,40}", "a", false},
        {Nested("(", "a+", ")+", 16), "a", false},
        {"(^|$){1,40}", "HAT5300", false},
        // Few copies, but ones the compiler walks again for each way round
        // a loop: seconds of work.
        {"((.*){1,10}){4,}", "HAT5300", false},
        {"((.*)?(.*)?(.*)?(.*)?(.*)?(.*)?(.*)?(.*)?(.*)?(.*)?)+", "HAT5300", false},
        {"\\<[0-9]?+{25,}", "HAT5300", false},
        {"(\\b()**+)+*", "HAT5300", false},
        {"^(.*){1,500}", "HAT5300", false},
        {std::string("\\b\\b\\b\\b\\b\\b\\b\\b(.*){1,50}"), "HAT5300", false},
        {std::string(300, '^') + "HAT", "HAT5300", false},
        {"(.*)(.*)(.*)(.*)(.*)(.*)(.*)\\7\\6\\5\\4\\3\\2\\1x", "HAT5300x", false},
        {"(HAT)\\1", "HATHAT", false},
        // The compiler reads an escaped comma as a comma and "\0" as a
        // digit inside an interval.
        {"(.)){\\,32000}", "HAT5300", false},
        {"A{\\0,1\\0\\0\\0\\0}", "HAT5300", false},
        // Plain models, classes, anchors, alternation and small intervals
        // still match, however long the plain part.
        {std::string(1000, 'x'), std::string(1000, 'x'), true},
        {"HAT\\++", "HAT++", true},
        {"[*+]+Z", "+*Z", true},
        {"[]a]+Z", "]aZ", true},
        {"[^]a]{2}Z", "bcZ", true},
        {"[[:alpha:]*+]+Z", "a+Z", true},
        {"[[.-.]]{3}", "HAT---", true},
        {"[[=a=]]T", "HAT", true},
        {"[\\1]", "\\", true},
        {"(H|T)+A{1,2}T[0-9]*", "HAT5300", true},
        {"^HAT[0-9]{2,4}-8T$", "HAT5300-8T", true},
        {"^ST[0-9]+(NM|VN)(00){1,2}[0-9]*$", "ST4000NM0035", true},
        {"^(HAT|HUS).*$", "HUS728T8TALE6L4", true},
        {"^([A-Z]*-?)+$", "HAT-AB-", true},
        {"st[0-9]+", "ST4000NM", true},
        {"(a|b|c|d){1,100}9", "abcd9", true},
        {"x{1,300}", "xxx", true},
        {"HAT{\\0,1}5", "HAT5300", true},
        {"(.*){1,100}T", "HAT5300", true},
    };
    return cases;
}

SANDBOX_TEST(DiskCompatLookup, RunawayPatternsMatchNothingAndAreLogged, [](Root &) {},
             [](const RunResult &r, Root &) {
                 for (const PatternCase &c : PatternCases()) {
                     // The log shows at most 64 characters of a key. For the key of 300 carets the
                     // line therefore has 64 of them before the colon.
                     const std::string line = "Skip model pattern " + c.key.substr(0, 64) + ": too large to match";
                     // Checks both directions: a refused key has to be logged, and an accepted one
                     // must not be.
                     EXPECT_EQ(r.HasLog(line), !c.matches) << c.key.substr(0, 64);
                 }
             }) {
    for (const PatternCase &c : PatternCases()) {
        json_object *info = json_object_new_object();
        // The value has to be an object. A JSON null is a null pointer in json-c and could not be
        // told from a key that did not match. The tree takes over both the value and its release.
        json_object_object_add(info, c.key.c_str(), json_object_new_object());
        // A pattern let through may be one that takes memory without
        // bound: stop at the first wrong answer.
        ASSERT_EQ(bren::compat::ModelEntryFind(info, c.model.c_str()) != nullptr, c.matches)
            << c.key.substr(0, 64);
        json_object_put(info);
    }
}

SANDBOX_TEST(DiskCompatLookup, RefusedPatternIsLoggedAndTheNextKeyServes, [](Root &) {},
             [](const RunResult &r, Root &) {
                 // The key's own brackets, stars and braces are escaped because this argument is a
                 // pattern itself. In the second pattern {40} counts the forty plus signs. A size
                 // of 1 also rules out a key being logged twice in one lookup.
                 EXPECT_EQ(r.LogsMatching("^Skip model pattern \\(A\\*\\)\\{1,32000\\}: "
                                          "too large to match$").size(), 1u) << r.Describe();
                 EXPECT_EQ(r.LogsMatching("^Skip model pattern A\\+{40}: "
                                          "too large to match$").size(), 1u) << r.Describe();
             }) {
    // Each key would lead to a different answer: the first to not_support, 3, the second to an
    // entry without any firmware, and the third to support, 1. Only passing over both refused keys
    // gives 1.
    const std::string db = std::string(R"({"(A*){1,32000}": {"default": {"vks_ver": [], "compatibility_interval": )"
                                       R"([{"compatibility": "not_support"}]}}, ")") +
                           "A" + std::string(40, '+') +
                           R"(": {}, "HAT5300.*": {"default": {"vks_ver": [], "compatibility_interval": )"
                           R"([{"compatibility": "support"}]}}})";
    Json info(db.c_str());
    ASSERT_TRUE(info.p);
    EXPECT_EQ(bren::compat::StatusFromDb(info.p, "HAT5300-8T", "SC60", "1.0", false), 1);
}

// Peak memory of a child that does only what is given, in KiB.
long ChildPeakKib(const std::function<int()> &work, int *pStatus) {
    // The work runs in a process of its own because a peak never falls again: measured in the test
    // process, it would include whatever ran before.
    const pid_t pid = fork();
    // _exit skips the exit handlers and the buffered output inherited from the test process. The
    // result of the work travels as the exit status, so it must fit in 0 to 255.
    if (pid == 0) _exit(work());
    int status = 0;
    struct rusage ru {};
    // On failure *pStatus keeps the caller's value, so a caller has to look at more than the
    // status.
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return -1;
    *pStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux reports this field in KiB.
    return ru.ru_maxrss;
}

// The one usable key stands last, so a single lookup has to get past every runaway key before it
// can answer.
TEST(DiskCompatLookup, OneLookupOverRunawayKeysStaysSmall) {
    const char *const runaway[] = {
        "A{1,21000}", "x{1,32767}", "A{,21000}", "(ab){1,10000}", "(.*){1,32000}", "((a{1,100}){1,100}){1,20}",
        "(^|$){1,60}", "^(.*){1,500}",
    };
    // The JSON is put together by hand, which works because none of these keys holds a quote or a
    // backslash.
    std::string db = "{";
    for (const char *key : runaway) db += std::string("\"") + key + "\": {}, ";
    db += "\"" + Nested("(", "a+", ")+", 16) + "\": {}, ";
    db += R"("^HAT[0-9]{4}-8T$": {"default": {"vks_ver": [], "compatibility_interval": [{"compatibility": "support"}]}}})";
    Json info(db.c_str());
    ASSERT_TRUE(info.p);
    int status = -1;
    // A forked child starts out with pages of its parent, so the peak of one that does nothing is
    // the baseline to subtract.
    const long idle = ChildPeakKib([] { return 0; }, &status);
    ASSERT_EQ(status, 0);
    const long peak = ChildPeakKib(
        [&info] { return bren::compat::StatusFromDb(info.p, "HAT5300-8T", "SC60", "1.0", false); }, &status);
    // The child exits with the status of the lookup. The variable still holds 0 from the idle run,
    // so a failed fork cannot pass for an answer of 1.
    EXPECT_EQ(status, 1);
    // The limit is 64 MiB, given in KiB like both peaks.
    EXPECT_LT(peak - idle, 64L * 1024) << "peak " << peak << " KiB, idle child " << idle << " KiB";
}

TEST(DiskCompatRegex, FlagsAndWholeMatch) {
    EXPECT_EQ(BRENRegexMatch("ST4000NM", "st[0-9]+", REG_EXTENDED | REG_ICASE, 0, 0), 1);
    EXPECT_EQ(BRENRegexMatch("ST4000NM", "st[0-9]+", REG_EXTENDED, 0, 0), 0);
    // The last argument asks for a match of the whole text: "ST[0-9]+" ends after ST4000 and
    // leaves NM over, while the next pattern covers it.
    EXPECT_EQ(BRENRegexMatch("ST4000NM", "ST[0-9]+", REG_EXTENDED, 0, 1), 0);
    EXPECT_EQ(BRENRegexMatch("ST4000NM", "ST[0-9]+NM", REG_EXTENDED, 0, 1), 1);
    // A pattern that does not compile answers 0, just like one that does not match, so a caller
    // cannot tell them apart.
    EXPECT_EQ(BRENRegexMatch("ST4000NM", "(", REG_EXTENDED, 0, 0), 0);
    EXPECT_EQ(BRENRegexMatch(nullptr, "x", REG_EXTENDED, 0, 0), 0);
}

// What follows the last hyphen must be digits to the end and at least one of them. DX-517-3 loses
// only its last part, and both DX-517a and a name ending in a hyphen stay whole.
TEST(DiskCompatPath, UnitNumberCutOnlyBeforeDigits) {
    const struct {
        const char *in, *out;
    } cases[] = {{"RX1217-1", "RX1217"}, {"RX1217-12", "RX1217"}, {"DX-517-3", "DX-517"},
                 {"DX-517a", "DX-517a"}, {"RX1217-", "RX1217-"}, {"RX1217", "RX1217"}};
    for (const auto &c : cases) {
        char name[32];
        std::snprintf(name, sizeof name, "%s", c.in);
        // Shortens the text in place, hence the writable copy.
        bren::compat::UnitNumberCut(name);
        EXPECT_STREQ(name, c.out) << c.in;
    }
}

std::string Fixture(const char *name, const char *text) {
    const std::string path = std::string(BREN_TEST_BINARY_DIR) + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned. A file left by an earlier run is overwritten.
    std::ofstream(path) << text;
    return path;
}

TEST(DiskCompatLatest, LargestFirmwareBuildWithItsImage) {
    // The entries of HAT3300 each test one rule. The 999 of "default" does not count, SC70 and
    // SC71 tie at 9 and the first one stays, and SC80 has no build number and is passed over.
    const std::string db = Fixture("compat_latest.db", R"({"disk_compatbility_info": {
      "HAT3300": {
        "default": {"fw_buildnumber": 999, "firm_bin": "d.bin"},
        "SC60": {"fw_buildnumber": 5, "firm_bin": "sc60.bin"},
        "SC70": {"fw_buildnumber": 9, "firm_bin": "sc70.bin"},
        "SC71": {"fw_buildnumber": 9, "firm_bin": "sc71.bin"},
        "SC80": {"firm_bin": "sc80.bin"}},
      "NOBIN": {"A1": {"fw_buildnumber": 1}},
      "NONE": {"default": {"fw_buildnumber": 1}}}})");
    BRENDiskLatestFirmware out;
    ASSERT_EQ(BRENDiskCompatibilityLatestFirmwareGet(db.c_str(), "HAT3300", &out), 1);
    EXPECT_STREQ(out.szFirmware, "SC70");
    EXPECT_STREQ(out.szFirmBin, "sc70.bin");
    EXPECT_EQ(out.buildNumber, 9);
    EXPECT_EQ(out.reserved1, 0);
    // The best entry here has no image, which is a failure. A model that is unknown or has a
    // default entry alone gives 0, meaning there is nothing to offer.
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet(db.c_str(), "NOBIN", &out), -1);
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet(db.c_str(), "NONE", &out), 0);
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet(db.c_str(), "OTHER", &out), 0);

    const std::string bad = Fixture("compat_bad.db", R"({"disk_compatbility_info": {"HAT3300": )");
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet(bad.c_str(), "HAT3300", &out), -1);
    // The top key differs from the spelling used above, which is the one the reader looks for.
    // Without it the whole file fails.
    const std::string noInfo = Fixture("compat_noinfo.db", R"({"disk_compatibility_info": {}})");
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet(noInfo.c_str(), "HAT3300", &out), -1);
    const std::string array = Fixture("compat_array.db", "[1, 2]");
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet(array.c_str(), "HAT3300", &out), -1);
    EXPECT_EQ(BRENDiskCompatibilityLatestFirmwareGet("/nonexistent/x.db", "HAT3300", &out), -1);
}

SANDBOX_TEST(DiskCompatBuild, ReadsBaseAndNano, [](Root &root) {
    root.File("/etc.defaults/VERSION", "base=\"64570\"\nnano=\"3\"\nbuildnumber=\"64570\"\n");
}) {
    int base = -1, nano = -1;
    ASSERT_EQ(BRENVKSBuildGet(&base, &nano), 0);
    EXPECT_EQ(base, 64570);
    EXPECT_EQ(nano, 3);
    EXPECT_EQ(BRENVKSBuildGet(nullptr, &nano), -1);
}

SANDBOX_TEST(DiskCompatBuild, MissingNanoFails, [](Root &root) {
    // It is the missing nano that fails here: the next test has the same base and succeeds.
    root.File("/etc.defaults/VERSION", "base=\"abc\"\n");
}) {
    int base = -1, nano = -1;
    EXPECT_EQ(BRENVKSBuildGet(&base, &nano), -1);
}

SANDBOX_TEST(DiskCompatBuild, UnscannableBaseGivesZero, [](Root &root) {
    // Both values are present but hold no number, so each reads as 0 and the call still succeeds.
    root.File("/etc.defaults/VERSION", "base=\"abc\"\nnano=\"x\"\n");
}) {
    int base = -1, nano = -1;
    ASSERT_EQ(BRENVKSBuildGet(&base, &nano), 0);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(nano, 0);
}

SANDBOX_TEST(DiskCompatPath, ChassisDiskUsesTheHostDatabaseOfTheModel, [](Root &root) {
    // The blanks around the name and its capitals are there on purpose: the expected file name
    // begins with "ks920+".
    root.File("/etc.defaults/breninfo.conf", "upnpmodelname=\" KS920+ \"\n");
    root.File("/var/run/model.dtb", hwa::FixtureModel());
    hwa::Disk(root, "sata1", "pciepath=\"0000:00:12.0\"\nata_port_no=\"1\"\n");
}) {
    char path[4095];
    ASSERT_EQ(BRENDiskCompatibilityDbPathGetDefault("/dev/sata1", path, sizeof path), 0);
    EXPECT_STREQ(path, "/var/lib/disk-compatibility/ks920+_host_v7.db");
    // The full path, "/d/ks920+_host_v7.db", needs 21 bytes with its end mark. A buffer that is
    // too small fails rather than giving a cut path.
    char small[8];
    EXPECT_EQ(BRENDiskCompatibilityDbPathGet("/dev/sata1", "/d/", small, sizeof small), -1);
}

SANDBOX_TEST(DiskCompatPath, NoModelNoPath, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "unique=\"x\"\n");
}) {
    char path[4095];
    EXPECT_EQ(BRENDiskCompatibilityDbPathGetDefault("/dev/sata1", path, sizeof path), -1);
}

SANDBOX_TEST(DiskCompatGet, UncheckedPlatformAnswersFourWithoutTheDisk, [](Root &root) {
    // No disk is set up. An answer of 4 therefore shows that the setting is read before the disk
    // is looked for.
    root.File("/etc.defaults/breninfo.conf", "upnpmodelname=\"KS920+\"\nsupport_disk_compatibility=\"no\"\n");
    root.File("/etc.defaults/VERSION", "base=\"64570\"\nnano=\"0\"\n");
}) {
    EXPECT_EQ(BRENDiskCompatibilityGet("/dev/sata1", 64570, 0, 0), 4);
    EXPECT_EQ(BRENDiskCompatibilityGetCurrent("/dev/sata1", 0), 4);
    // Forced, the missing disk gives no answer.
    EXPECT_EQ(BRENDiskCompatibilityGet("/dev/sata1", 64570, 0, 1), 0);
    EXPECT_EQ(BRENDiskCompatibilityGet(nullptr, 64570, 0, 1), 0);
}

SANDBOX_TEST(DiskCompatGet, CurrentWithoutAReadableBuildFails, [](Root &root) {
    // Checking is switched on but there is no VERSION file, so the call stops at the build number
    // with -1, not with the 0 of an unknown disk.
    root.File("/etc.defaults/breninfo.conf", "support_disk_compatibility=\"yes\"\n");
}) {
    EXPECT_EQ(BRENDiskCompatibilityGetCurrent("/dev/sata1", 0), -1);
}

// An NVMe drive: identity from the stand-in NVMe tool, database of the host.
void NvmeMachine(Root &root, const char *db) {
    root.File("/etc.defaults/breninfo.conf",
              "supportnvme=\"yes\"\nupnpmodelname=\"KS920+\"\nsupport_disk_compatibility=\"yes\"\n");
    root.File("/etc.defaults/VERSION", "base=\"64570\"\nnano=\"2\"\n");
    // The pcie_root of this slot is the first part of the drive's pciepath below, and that ties
    // the drive to the host.
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ { nvme_slot@1 { pcie_root = "0000:00:1d.0"; port_type = "internal"; }; };
)"));
    hwa::Disk(root, "nvme0n1", "pciepath=\"0000:00:1d.0/0000:06:00.0\"\n");
    // The reply to the NVMe Identify Controller command, with the serial number at byte 4, the
    // model at byte 24 and the firmware revision at byte 64, as text padded with blanks.
    std::string page(4096, '\0');
    page.replace(4, 20, "S4EVNX0N123456      ");
    page.replace(24, 40, "KNV3400-800G                            ");
    page.replace(64, 8, "F2       ");
    root.File("/fixtures/id.bin", page);
    // Answers a single form of call. With other arguments the test in brackets fails, and the
    // script ends with an error and no output.
    root.StandInScript("/usr/sbin/nvme", "[ \"$1 $2\" = \"--id-ctrl --raw-binary\" ] && cat /fixtures/id.bin\n");
    if (db) root.File("/var/lib/disk-compatibility/ks920+_host_v7.db", db);
}

SANDBOX_TEST(DiskCompatGet, NvmeDriveAgainstTheHostDatabase, [](Root &root) {
    // The drive reports firmware F2, which has no entry, so the default timeline applies. Its tag
    // is 64570.2: nano 1 lies before it and gives 1, nano 2 gives 3. The current build in VERSION
    // is also 64570 with nano 2. The key is in small letters to show that case is ignored for
    // models.
    NvmeMachine(root, R"({"disk_compatbility_info": {"knv3400-.*": {
        "F1": {"vks_ver": [], "compatibility_interval": [{"compatibility": "unverified"}]},
        "default": {"vks_ver": ["64570.2"], "compatibility_interval": [{"compatibility": "support"},
                                                                   {"compatibility": "not_support"}]}}}})");
}) {
    EXPECT_EQ(BRENDiskCompatibilityGet("/dev/nvme0n1", 64570, 1, 0), 1);
    EXPECT_EQ(BRENDiskCompatibilityGet("/dev/nvme0n1", 64570, 2, 0), 3);
    EXPECT_EQ(BRENDiskCompatibilityGetCurrent("/dev/nvme0n1", 0), 3);
}

SANDBOX_TEST(DiskCompatGet, MalformedOrMissingDatabaseGivesNoAnswer, [](Root &root) {
    // The text breaks off inside a key. The query answers 0 for this, where the latest firmware
    // lookup fails with -1 on a broken file.
    NvmeMachine(root, R"({"disk_compatbility_info": {"KNV3400)");
    root.File("/var/lib/disk-compatibility/other_v7.db", "[]");
}) {
    EXPECT_EQ(BRENDiskCompatibilityGet("/dev/nvme0n1", 64570, 2, 0), 0);
}

// A bay disk is judged by the firmware its identify data names, not by its
// model's default entry.
SANDBOX_TEST(DiskCompatGet, BayDiskJudgedByItsFirmware, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf",
              "supportnvme=\"no\"\nupnpmodelname=\"KS920+\"\nsupport_disk_compatibility=\"yes\"\n");
    root.File("/etc.defaults/VERSION", "base=\"64570\"\nnano=\"0\"\n");
    root.File("/var/run/model.dtb", hwa::FixtureModel());
    hwa::Disk(root, "sata1", "pciepath=\"0000:00:12.0\"\nata_port_no=\"1\"\n");
    root.File("/sys/block/sata1/device/model", "HAT5300-8T      \n");
    root.File("/dev/sata1", "");
    // kInfo holds just the models, so it is wrapped in the top key that a database file needs.
    root.File("/var/lib/disk-compatibility/ks920+_host_v7.db", std::string(R"({"disk_compatbility_info": )") + kInfo + "}");
}) {
    const struct {
        const char *firm;
        int32_t status;
    } cases[] = {{"SC60", 3}, {"SC61", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firm);
        bren::test::FakeDisk disk;
        // 0xEC is the ATA command IDENTIFY DEVICE. The answer carries serial number, firmware and
        // model, and the firmware is what differs between the rounds.
        disk.ataAnswers[bren::test::AtaKey(0xEC)] = {bren::test::IdentifySector("ZA1", c.firm, "HAT5300-8T")};
        // The second round registers the same path again and has to take the place of the first,
        // or SC61 would still be judged as SC60.
        bren::test::FakeDiskAdd("/dev/sata1", disk);
        EXPECT_EQ(BRENDiskCompatibilityGet("/dev/sata1", 64570, 0, 0), c.status);
    }
}

}  // namespace
