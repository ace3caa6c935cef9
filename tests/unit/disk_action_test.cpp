/*
 * Follows disk-action rules from XML text to the answer for one disk: a keyword becomes a code, a
 * rule file becomes a DISK_ACTION_DB, a rule is checked against the Facts of a disk, and the rules
 * that apply yield a bit mask and a list. The parse and match tests call these stages directly,
 * with fixture files in the build directory or Facts filled by hand. The load and get tests plant
 * configuration files in a sandbox root and go through DbLoad or BRENDiskConfigDiskActionGet. A
 * code is also a bit position in the mask, so the numbering of the keywords matters to callers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../lib/hw/disk/disk_action_internal.h"
#include "core/error.h"
#include "hw/disk_action.h"
#include "hw/nvme.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;
using bren::diskaction::Facts;

namespace {

// Frees the rule table when the test ends, also when a failed ASSERT returns early. It starts
// zeroed because BRENDiskParseEnum may append to what is already there. Do not copy a Db: both
// copies would free the same pRules.
struct Db {
    DISK_ACTION_DB db{};
    ~Db() { BRENDiskParseEnumFree(&db); }
};

std::string Fixture(const char *name, const char *text) {
    // The name alone decides the path, so two tests using the same name would overwrite each
    // other's file.
    const std::string path = std::string(BREN_TEST_BINARY_DIR) + "/diskaction_" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path) << text;
    return path;
}

TEST(DiskParseAction, EveryKeywordHasItsCode) {
    // The position is the expected code: SCT_OFF is the fifteenth entry and must give 14.
    // Reordering the list changes what is tested.
    const char *const kKeywords[] = {
        "APM_255",    "APM_254",    "NCQ_OFF",  "NCQ_ON",     "WD_IDLE_CHECK",
        "DSLEEP_WCACHE_OFF", "WD_IDLE_OFF", "WCACHE_OFF", "HIBERNATION_OFF", "DSLEEP_OFF",
        "TIMEOUT_15", "TIMEOUT_23", "SECERA_OFF", "EPC_OFF", "SCT_OFF",
        "WCACHE_OFF_DISABLE", "TRIM_OFF", "DZAT_OFF", "DSL_OFF", "NCQ_ADJUST",
        "DUMMY",      "START_STOP", "FW_UPGRADE_IN_VKS_UPGRADE",
    };
    for (int32_t want = 0; want < 23; ++want) {
        // Starts at -1 so that a successful call which forgot to store the code would show, even
        // for APM_255, whose code is 0.
        int32_t code = -1;
        char name[32] = {};
        ASSERT_EQ(BRENDiskParseAction(kKeywords[want], &code, name, sizeof name), 0) << kKeywords[want];
        EXPECT_EQ(code, want) << kKeywords[want];
        EXPECT_STREQ(name, kKeywords[want]);
    }
}

TEST(DiskParseAction, KeywordsAnyCaseStoredAsInTheTable) {
    int32_t code = -1;
    char name[32];
    ASSERT_EQ(BRENDiskParseAction("sct_off", &code, name, sizeof name), 0);
    EXPECT_EQ(code, 14);
    EXPECT_STREQ(name, "SCT_OFF");
    ASSERT_EQ(BRENDiskParseAction("APM_255", &code, name, sizeof name), 0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(BRENDiskParseAction("Fw_Upgrade_In_Vks_Upgrade", &code, name, sizeof name), 0);
    EXPECT_EQ(code, 22);
    // Four bytes hold three characters and the terminator: the name is cut to "NCQ", yet the call
    // succeeds and the code is right.
    char small[4];
    ASSERT_EQ(BRENDiskParseAction("ncq_adjust", &code, small, sizeof small), 0);
    EXPECT_EQ(code, 19);
    EXPECT_STREQ(small, "NCQ");
    // An unknown keyword fails but still stores 23, one past the last real code. RuleApplies
    // refuses a rule with that code.
    EXPECT_EQ(BRENDiskParseAction("APM_253", &code, name, sizeof name), -1);
    EXPECT_EQ(code, 23);
    EXPECT_EQ(BRENDiskParseAction(nullptr, &code, name, sizeof name), -1);
    // A zero-sized name buffer is an error even for a valid keyword, as there is no room for the
    // terminator.
    EXPECT_EQ(BRENDiskParseAction("DUMMY", &code, name, 0), -1);
}

// Five disk elements, of which three become rules: the unknown action and the empty text are
// dropped, and <other> is not on the path searched. Attribute names come in mixed case on purpose.
const char kDefault[] = R"(<?xml version="1.0"?>
<disk_control>
  <disk model="ALL">SCT_OFF</disk>
  <disk MODEL="  WD[0-9]+EFRX  " FirmWare="82.00" extra_info="note">wcache_off</disk>
  <disk model="x">NO_SUCH_ACTION</disk>
  <disk model="y"></disk>
  <other model="ALL">TRIM_OFF</other>
  <disk model="0123456789012345678901234567890123456789" internal="no" eunit="RX" version="1-2"
        vendor="WDC" adaptercard="E10M20" serial="S1" bogus="1">DUMMY</disk>
</disk_control>
)";

TEST(DiskParseEnum, RulesAndTheirFieldsInDocumentOrder) {
    const std::string file = Fixture("default.xml", kDefault);
    Db d;
    // The last argument is 0 for a file that must yield rules and 1 for one that may yield none.
    ASSERT_EQ(BRENDiskParseEnum(file.c_str(), &d.db, "/disk_control/disk", 0), 0);
    ASSERT_EQ(d.db.count, 3);
    const DISK_ACTION_RULE &a = d.db.pRules[0];
    EXPECT_STREQ(a.szModel, "ALL");
    EXPECT_EQ(a.action, 14);
    EXPECT_STREQ(a.szAction, "SCT_OFF");
    const DISK_ACTION_RULE &b = d.db.pRules[1];
    // The blanks around the pattern in the attribute are trimmed; left in, they would be part of
    // the expression.
    EXPECT_STREQ(b.szModel, "WD[0-9]+EFRX");
    EXPECT_STREQ(b.szFirmware, "82.00");
    EXPECT_STREQ(b.szExtraInfo, "note");
    // The file says "wcache_off"; the rule keeps the spelling of the keyword table.
    EXPECT_STREQ(b.szAction, "WCACHE_OFF");
    const DISK_ACTION_RULE &c = d.db.pRules[2];
    // The attribute has 40 digits and the field keeps the first 31, without failing the rule.
    EXPECT_STREQ(c.szModel, "0123456789012345678901234567890");
    // The attribute reads "no" and the field is still 1, so the word is not taken as a negative.
    EXPECT_EQ(c.internal, 1);
    EXPECT_STREQ(c.szEunit, "RX");
    EXPECT_STREQ(c.szVersion, "1-2");
    EXPECT_STREQ(c.szVendor, "WDC");
    EXPECT_STREQ(c.szAdapterCard, "E10M20");
    EXPECT_STREQ(c.szSerial, "S1");
    // The unknown attribute "bogus" does not cost the rule its place.
    EXPECT_EQ(c.action, 20);

    // A second file's rules follow the first's.
    const std::string custom = Fixture("custom.xml", R"(<disk_control_custom>
      <disk model="ST">trim_off</disk></disk_control_custom>)");
    ASSERT_EQ(BRENDiskParseEnum(custom.c_str(), &d.db, "/disk_control_custom/disk", 1), 0);
    ASSERT_EQ(d.db.count, 4);
    EXPECT_EQ(d.db.pRules[3].action, 16);
    // The table grew from three rules to four; the earlier ones must survive that.
    EXPECT_STREQ(d.db.pRules[0].szAction, "SCT_OFF");
}

TEST(DiskParseEnum, BrokenMissingOrEmptyFiles) {
    const std::string broken = Fixture("broken.xml", "<disk_control><disk model=\"ALL\">SCT_OFF</disk>");
    const std::string empty = Fixture("empty.xml", "<disk_control><other/></disk_control>");
    const std::string binary = Fixture("binary.xml", "\x01\x02\xff\xfe<<>>&&");
    const std::string missing = std::string(BREN_TEST_BINARY_DIR) + "/diskaction_none.xml";
    // The last entry is the directory itself, a path that exists but cannot be read as a file.
    for (const std::string &f : {broken, empty, binary, missing, std::string(BREN_TEST_BINARY_DIR)}) {
        Db d;
        EXPECT_EQ(BRENDiskParseEnum(f.c_str(), &d.db, "/disk_control/disk", 0), -1) << f;
        EXPECT_EQ(d.db.pRules, nullptr) << f;
        // The same Db is used again after the failure, so a failed call has to leave it fit for
        // another one. With 1 as the last argument the same bad file is an empty success.
        EXPECT_EQ(BRENDiskParseEnum(f.c_str(), &d.db, "/disk_control/disk", 1), 0) << f;
        EXPECT_EQ(d.db.count, 0) << f;
    }
    // A failing file after a good one releases the rules already stored.
    const std::string good = Fixture("good.xml", kDefault);
    Db d;
    ASSERT_EQ(BRENDiskParseEnum(good.c_str(), &d.db, "/disk_control/disk", 0), 0);
    // The file is good but the path selects nothing, which counts as a failure here. pRules must
    // be null afterwards, or the destructor of d would free the rules a second time.
    ASSERT_EQ(BRENDiskParseEnum(good.c_str(), &d.db, "/nothing/here", 0), -1);
    EXPECT_EQ(d.db.pRules, nullptr);
    EXPECT_EQ(BRENDiskParseEnum(good.c_str(), &d.db, "][bad xpath", 0), -1);
    EXPECT_EQ(BRENDiskParseEnum(nullptr, &d.db, "/disk_control/disk", 0), -1);
    EXPECT_EQ(BRENDiskParseEnumFree(nullptr), -1);
}

// A list is comma-separated ranges, and build 42218 has to fall in one of them. "42218-$" has no
// upper end and works at the end of the list, so "25426-25556,42218-$" matches while "42218-$,1-2"
// does not.
TEST(DiskActionVersion, RangesOpenOnlyAsTheLastElement) {
    // Both ends of a range are inclusive: 42000-42218 and 42218-42218 match. A lone number is no
    // range, and an element such as "x" is passed over without spoiling those after it.
    const struct {
        const char *list;
        bool match;
    } cases[] = {
        {"25426-25556,42218-$", true}, {"42218-$,1-2", false}, {"42218", false},  {"42000-42218", true},
        {"42219-50000", false},        {"1-2,42218-42218", true}, {"42219-$", false}, {"1-2,x,42000-$", true},
    };
    for (const auto &c : cases) EXPECT_EQ(bren::diskaction::VersionMatch(c.list, 42218), c.match) << c.list;
}

DISK_ACTION_RULE Rule(const char *model, int32_t action) {
    // All other fields stay zero, and an empty string or a zero means that the rule sets no such
    // condition.
    DISK_ACTION_RULE r{};
    std::snprintf(r.szModel, sizeof r.szModel, "%s", model);
    r.action = action;
    return r;
}

Facts DiskFacts(int32_t container) {
    Facts f{};
    f.szModel = "WD40EFRX-68N32N0";
    f.szFirmware = "82.00A82";
    f.container = container;
    f.build = 42218;
    // Compares whole strings and runs no pattern, so a vendor rule applies here just for these two
    // texts.
    f.vendorMatch = [](const char *p) { return std::strcmp(p, "WDC") == 0 || std::strcmp(p, "^W") == 0 ? 1 : 0; };
    f.cardModel = []() -> const char * { return "E10M20-T1"; };
    f.unitName = [](char *buf, int cb) {
        std::snprintf(buf, static_cast<size_t>(cb), "RX1217");
        return true;
    };
    return f;
}

TEST(DiskActionMatch, EachConditionOfARule) {
    // Container 1 is the chassis and 2 an expansion unit. The same rules run against both, so a
    // condition on the place shows as two different answers.
    const Facts chassis = DiskFacts(1);
    const Facts unit = DiskFacts(2);
    struct Case {
        const char *what;
        DISK_ACTION_RULE rule;
        bool inChassis;
        bool inUnit;
    };
    std::vector<Case> cases;
    cases.push_back({"all", Rule("all", 14), true, true});
    cases.push_back({"empty model", Rule("", 14), true, true});
    cases.push_back({"pattern", Rule("WD[0-9]+EF", 14), true, true});
    // The model pattern respects case, unlike the firmware pattern below, where "00a8" is found in
    // "82.00A82".
    cases.push_back({"case-sensitive", Rule("wd40", 14), false, false});
    // The model does end in N0, yet a closing $ finds no match, while a leading ^ works as usual.
    cases.push_back({"dollar never at end", Rule("N0$", 14), false, false});
    cases.push_back({"bad pattern", Rule("(", 14), false, false});
    // Stacked repetitions multiply the copies: two of them are cheap, a
    // chain of them matches nothing.
    cases.push_back({"stacked repetitions", Rule("WD*+", 14), true, true});
    cases.push_back({"runaway model pattern, long", Rule("W+++++++++++++++++++++++++++++", 14), false, false});
    cases.push_back({"unknown code", Rule("ALL", 23), false, false});
    // r is reused and push_back copies it, so later writes leave stored cases alone. It is reset
    // before the next kind of condition; otherwise the previous one would still be in force and
    // hide the result.
    DISK_ACTION_RULE r = Rule("ALL", 1);
    std::strcpy(r.szVersion, "42218-$");
    cases.push_back({"version", r, true, true});
    std::strcpy(r.szVersion, "1-5");
    cases.push_back({"version out", r, false, false});
    r = Rule("ALL", 1);
    std::strcpy(r.szVendor, "WDC");
    cases.push_back({"vendor", r, true, true});
    std::strcpy(r.szVendor, "Seagate");
    cases.push_back({"vendor out", r, false, false});
    r = Rule("ALL", 1);
    std::strcpy(r.szAdapterCard, "^E10M20");
    cases.push_back({"card", r, true, true});
    std::strcpy(r.szAdapterCard, "M2D");
    cases.push_back({"card out", r, false, false});
    r = Rule("ALL", 1);
    std::strcpy(r.szFirmware, "00a8");
    cases.push_back({"firmware", r, true, true});
    std::strcpy(r.szFirmware, "81.");
    cases.push_back({"firmware out", r, false, false});
    r = Rule("ALL", 1);
    r.internal = 1;
    cases.push_back({"internal", r, true, false});
    // The internal condition wants the chassis and the eunit condition wants a unit, so a rule
    // with both can apply to neither.
    std::strcpy(r.szEunit, "ALL");
    cases.push_back({"internal and eunit", r, false, false});
    r.internal = 0;
    cases.push_back({"eunit all", r, false, true});
    // The unit is named "RX1217": a part of the name is enough, in either case.
    std::strcpy(r.szEunit, "rx12");
    cases.push_back({"eunit name", r, false, true});
    std::strcpy(r.szEunit, "DX");
    cases.push_back({"eunit other", r, false, false});
    for (const Case &c : cases) {
        EXPECT_EQ(bren::diskaction::RuleApplies(c.rule, chassis), c.inChassis) << c.what;
        EXPECT_EQ(bren::diskaction::RuleApplies(c.rule, unit), c.inUnit) << c.what;
    }
    Facts noCard = DiskFacts(1);
    noCard.cardModel = []() -> const char * { return nullptr; };
    r = Rule("ALL", 1);
    // "." matches any character, so this rule fails because there is no card name, not because of
    // the pattern.
    std::strcpy(r.szAdapterCard, ".");
    EXPECT_FALSE(bren::diskaction::RuleApplies(r, noCard));
}

// Rule patterns whose compiled form would take more than a few megabytes,
// or that hold a back-reference, match nothing and are logged; every one
// here would match the disk if it were compiled.
struct PatternCase {
    // Holds the pattern under test when card is empty, otherwise "ALL". Keep it within 31
    // characters: Rule() cuts longer text silently, and the log is compared with the whole
    // pattern.
    std::string model;
    std::string card;
    // Decides two things: whether the rule applies, and whether the skip message must be absent
    // from the log.
    bool applies;
};

const std::vector<PatternCase> &PatternCases() {
    // One table feeds both the test body and the log check, so the two cannot drift apart.
    static const std::vector<PatternCase> cases = {
        {"W{1,21000}", "", false},
        {"x{1,32767}|W", "", false},
        {"W{,21000}", "", false},
        {"(WD){1,10000}", "", false},
        {"(.*){1,32000}", "", false},
        {"((W{1,100}){1,100}){1,20}", "", false},
        {"(((((((((W+)+)+)+)+)+)+)+)+)+", "", false},
        {"(^|$){1,40}", "", false},
        {"^(.*){1,500}", "", false},
        {"\\b\\b\\b\\b\\b\\b\\b\\b(.*){1,50}", "", false},
        {"(N)32\\1", "", false},
        {"(.)){\\,32000}", "", false},
        {"W{\\0,1\\0\\0\\0\\0}", "", false},
        {"((.*){1,10}){4,}", "", false},
        {"\\<[0-9]?+{25,}", "", false},
        {"(\\b()**+)+*", "", false},
        {"ALL", "E1{1,21000}", false},
        {"ALL", "(.*){400,}", false},
        {"WD[0-9]{2,4}EF", "", true},
        {"^WD40(EF|EZ)[A-Z]{2,3}-", "", true},
        {"[[:alpha:]]{2}[0-9]+", "", true},
        {"(68){1,2}N", "", true},
        {"^(WD|ST).*N0", "", true},
        {"[]W]D[^]a]0", "", true},
        {"W{1,300}", "", true},
        {"ALL", "^E10M20-T[0-9]", true},
    };
    return cases;
}

SANDBOX_TEST(DiskActionMatch, RunawayPatternsMatchNothingAndAreLogged, [](Root &) {},
             [](const RunResult &r, Root &) {
                 for (const PatternCase &c : PatternCases()) {
                     const std::string &pattern = c.card.empty() ? c.model : c.card;
                     // Checked both ways: "W{1,21000}" has to be logged, while "W{1,300}" applies
                     // and must not be.
                     EXPECT_EQ(r.HasLog("Skip pattern " + pattern + ": too large to match"), !c.applies) << pattern;
                 }
             }) {
    for (const PatternCase &c : PatternCases()) {
        DISK_ACTION_RULE rule = Rule(c.model.c_str(), 14);
        // An empty card leaves the adapter condition unset, so the model pattern alone decides.
        std::snprintf(rule.szAdapterCard, sizeof rule.szAdapterCard, "%s", c.card.c_str());
        // A pattern let through may be one that takes memory without
        // bound: stop at the first wrong answer.
        ASSERT_EQ(bren::diskaction::RuleApplies(rule, DiskFacts(1)), c.applies) << c.model << " " << c.card;
    }
}

TEST(DiskActionMatch, EveryApplicableRuleGivesItsBitAndANode) {
    DISK_ACTION_RULE rules[] = {Rule("ALL", 14), Rule("ST", 2), Rule("WD", 14), Rule("ALL", 7)};
    std::strcpy(rules[2].szExtraInfo, "second");
    // A plain DISK_ACTION_DB and not a Db, because rules lives on the stack and must not be freed.
    DISK_ACTION_DB db{4, rules};
    int32_t mask = 0;
    DISK_ACTION_LIST *pList = nullptr;
    ASSERT_EQ(bren::diskaction::ActionsCollect(db, DiskFacts(1), &mask, &pList), 0);
    // Two rules carry code 14 and share one bit, giving 16384 + 128. The list below keeps a node
    // for each of them, in rule order, since their extra_info differs.
    EXPECT_EQ(mask, (1 << 14) | (1 << 7));
    std::vector<std::pair<int, std::string>> got;
    for (DISK_ACTION_LIST *p = pList; p; p = p->pNext) got.emplace_back(p->action, p->szExtraInfo);
    const std::vector<std::pair<int, std::string>> want = {{14, ""}, {14, "second"}, {7, ""}};
    EXPECT_EQ(got, want);
    BRENDiskActionListFree(&pList);
    EXPECT_EQ(pList, nullptr);
    BRENDiskActionListFree(nullptr);
}

// Repeats the action of the first default rule with another extra_info, so the two can be told
// apart once both files are loaded.
const char kCustom[] = R"(<disk_control_custom>
  <disk model="ALL" extra_info="custom">SCT_OFF</disk>
</disk_control_custom>)";

SANDBOX_TEST(DiskActionLoad, DefaultThenCustomOfTheLowerCaseModel, [](Root &root) {
    // The model is written in capitals and the custom file name below in lower case; the plus sign
    // is kept.
    root.File("/etc.defaults/breninfo.conf", "upnpmodelname=\"AB123+\"\n");
    root.File("/var/lib/diskaction/diskaction.xml", kDefault);
    root.File("/var/lib/diskaction/ab123+_diskaction_custom.xml", kCustom);
}) {
    Db d;
    ASSERT_EQ(bren::diskaction::DbLoad("/var/lib/diskaction/", &d.db), 0);
    // Three default rules, then the custom one at index 3.
    ASSERT_EQ(d.db.count, 4);
    EXPECT_STREQ(d.db.pRules[3].szExtraInfo, "custom");
    char name[64];
    ASSERT_EQ(BRENDiskDbModelReplaceName("x/%s.xml", name, sizeof name), 0);
    EXPECT_STREQ(name, "x/ab123+.xml");
}

SANDBOX_TEST(DiskActionLoad, MissingCustomLeavesTheDefaults, [](Root &root) {
    root.File("/var/lib/diskaction/diskaction.xml", kDefault);
}) {
    Db d;
    ASSERT_EQ(bren::diskaction::DbLoad("/var/lib/diskaction/", &d.db), 0);
    EXPECT_EQ(d.db.count, 3);
    char name[64];
    // Without breninfo.conf there is no model name to put in place of %s. DbLoad above treats that
    // like an absent custom file and still succeeds.
    EXPECT_EQ(BRENDiskDbModelReplaceName("%s", name, sizeof name), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0A00);
}

SANDBOX_TEST(DiskActionLoad, BrokenFilesFailWithTheRuleCode, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "upnpmodelname=\"AB123\"\n");
    // Well-formed but without rules: enough to fail the load when it is the default file.
    root.File("/var/lib/diskaction/diskaction.xml", "<disk_control></disk_control>");
    root.File("/var/lib/other/diskaction.xml", kDefault);
    root.File("/var/lib/other/ab123_diskaction_custom.xml", "<disk_control_custom><disk>");
}) {
    Db d;
    EXPECT_EQ(bren::diskaction::DbLoad("/var/lib/diskaction/", &d.db), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x2B00);
    // An unparsable custom file counts as absent.
    Db other;
    ASSERT_EQ(bren::diskaction::DbLoad("/var/lib/other/", &other.db), 0);
    EXPECT_EQ(other.db.count, 3);
}

SANDBOX_TEST(DiskActionGet, FilledListIsReleasedAndEveryFailureLeavesItEmpty, [](Root &root) {
    root.File("/var/lib/diskaction/diskaction.xml", "<disk_control/>");
}) {
    int32_t mask = 5;
    // The list has to come from calloc, since the call releases it node by node; the zeroed pNext
    // ends it after this one.
    auto *pNode = static_cast<DISK_ACTION_LIST *>(std::calloc(1, sizeof(DISK_ACTION_LIST)));
    DISK_ACTION_LIST *pList = pNode;
    EXPECT_EQ(BRENDiskConfigDiskActionGet("/dev/sata1", &mask, &pList), -1);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(BRENDiskConfigDiskActionGet(nullptr, &mask, &pList), -1);
    // Repeated after the null path so that the error code read next belongs to the rule file.
    EXPECT_EQ(BRENDiskConfigDiskActionGet("/dev/sata1", &mask, &pList), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x2B00);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(pList, nullptr);
}

// An NVMe drive in the chassis, identity from the stand-in NVMe tool.
void NvmeMachine(Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\nupnpmodelname=\"KS920+\"\n");
    // This build number is what the version ranges of the rules are held against.
    root.File("/etc.defaults/VERSION", "buildnumber=\"42218\"\n");
    // pcie_root equals the first part of the disk's pciepath below, which ties the drive to the
    // internal slot.
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ { nvme_slot@1 { pcie_root = "0000:00:1d.0"; port_type = "internal"; }; };
)"));
    hwa::Disk(root, "nvme0n1", "pciepath=\"0000:00:1d.0/0000:06:00.0\"\n");
    std::string page(4096, '\0');
    // Serial, model and firmware sit at bytes 4, 24 and 64 of the NVMe identify page, padded with
    // blanks and not terminated. Each text must be exactly as long as the part it replaces, or the
    // later fields would shift.
    page.replace(4, 20, "S4EVNX0N123456      ");
    page.replace(24, 40, "KNV3400-800G                            ");
    page.replace(64, 8, "F2A1    ");
    root.File("/fixtures/id.bin", page);
    // Other arguments print nothing and exit non-zero, so the test also pins the command line.
    root.StandInScript("/usr/sbin/nvme", "[ \"$1 $2\" = \"--id-ctrl --raw-binary\" ] && cat /fixtures/id.bin\n");
    // SCT_OFF, TRIM_OFF and NCQ_OFF apply. DSL_OFF wants an expansion unit, DZAT_OFF has its open
    // range before the end of the list, and EPC_OFF relies on a closing $.
    root.File("/var/lib/diskaction/diskaction.xml", R"(<disk_control>
  <disk model="ALL">SCT_OFF</disk>
  <disk model="^KNV3400" firmware="f2a" extra_info="fw">TRIM_OFF</disk>
  <disk model="KNV3400" version="1-2,42218-$" eunit="ALL">DSL_OFF</disk>
  <disk model="KNV3400" version="42218-$,1-2">DZAT_OFF</disk>
  <disk model="KNV3400" internal="1" version="42000-42218">NCQ_OFF</disk>
  <disk model="800G$">EPC_OFF</disk>
</disk_control>)");
    root.File("/var/lib/diskaction/ks920+_diskaction_custom.xml", R"(<disk_control_custom>
  <disk model="ALL" extra_info="custom">sct_off</disk>
</disk_control_custom>)");
}

SANDBOX_TEST(DiskActionGet, RulesOfBothFilesThatApplyToTheDisk, NvmeMachine) {
    int32_t mask = 0;
    DISK_ACTION_LIST *pList = nullptr;
    ASSERT_EQ(BRENDiskConfigDiskActionGet("/dev/nvme0n1", &mask, &pList), 0);
    EXPECT_EQ(mask, (1 << 14) | (1 << 16) | (1 << 2));
    std::vector<std::pair<int, std::string>> got;
    for (DISK_ACTION_LIST *p = pList; p; p = p->pNext) got.emplace_back(p->action, p->szExtraInfo);
    // Default rules in file order, then the custom one. Code 14 appears twice here but sets a
    // single bit in the mask.
    const std::vector<std::pair<int, std::string>> want = {{14, ""}, {16, "fw"}, {2, ""}, {14, "custom"}};
    EXPECT_EQ(got, want);
    BRENDiskActionListFree(&pList);
}

}  // namespace
