// The pre-upgrade check in-process: the expansion-unit step (whose chips
// are simulated), the template filling of the release's texts and the
// database move.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/file.h"
#include "ebox_fixture.h"
#include "precheck/precheck.h"
#include "precheck/precheck_internal.h"
#include "updater.h"

using namespace ebox_test;
using bren::sandbox::Root;
using bren::sandbox::RunOptions;
using bren::sandbox::RunResult;
using updater::precheck::TemplateFill;

namespace {

// Heads of units on the machine's two external connectors.
const std::string kOnPort1 = "pciepath=0000:00:14.0\nport_no=1\nerror_handle=no\nsata_host=ata3\n";
const std::string kOnPort0 = "pciepath=0000:00:15.0\nsata_host=ata5\nerror_handle=no\n";

void Patch(Root &root) {
    root.File("/etc.defaults/VERSION", "majorversion=\"7\"\nminorversion=\"1\"\nbuildphase=\"0\"\n"
                                       "productversion=\"7.1\"\nbuildnumber=\"23000\"\n");
    root.File("/etc.defaults/breninfo.conf", "unique=\"bren_x86_ds\"\nos_name=\"VKS\"\n");
    root.File("/patch/VERSION", "unique=\"bren_x86_ds\"\nmajorversion=\"7\"\nminorversion=\"2\"\nbuildphase=\"0\"\n"
                                "productversion=\"7.2\"\nbuildnumber=\"23100\"\nextractsize=\"10\"\n"
                                "packageextractsize=\"10\"\nindexdbextractsize=\"1\"\nbrenhdpackimgextractsize=\"1\"\n");
    root.File("/patch/texts/enu/strings", "incompatible_eunit=\"unit %s is not supported\"\n"
                                          "must_read_description_short=\"read\"\n");
    Bios(root);
    root.File("/var/run/model.dtb", Model());
    Disk(root, "sata1", UnitDisk(0, 0));
    Disk(root, "sata2", UnitDisk(0, 1));
}

std::string Result(const char *szKey) {
    char buf[512] = "";
    BLIBCFileGetKeyValue("/tmp/customized_reason", szKey, buf, sizeof buf, 0);
    return buf;
}

void RunCheck() {
    InstallFakes();
    std::snprintf(g_szProgramPath, sizeof g_szProgramPath, "%s", "/patch/updater");
    std::snprintf(g_szLang, sizeof g_szLang, "%s", "enu");
}

}  // namespace

namespace {

// The unit on the second connector, against the machine model's nodes.
struct UnitRow {
    const char *szName;
    std::string host10;  // the second connector's head
    int result;
    const char *szContinue;
    const char *szKey;    // the answer's key that tells why
    const char *szValue;
};

const UnitRow kUnitRows[] = {
    // Siskin is not a node of the machine model: the unit blocks the upgrade.
    {"unknown to the model", Info("0x9705", "0", "Siskin", kOnPort0), 62, "no", "reason",
     "unit Siskin is not supported"},
    // No Unique key: no unit on this host.
    {"known units pass", "vendorid=0x1b4b\ndeviceid=0x9705\nEMID=0\n" + kOnPort0, 0, "yes", "leading_note", "read"},
    // A unit that names no model is a unit of an unknown model.
    {"empty model", Info("0x9705", "0", "", kOnPort0), 62, "no", "reason", "unit  is not supported"},
};

}  // namespace

SANDBOX_TEST(PreCheckEBox, ExpansionUnitsAgainstTheModel,
             bren::sandbox::Cases(
                 kUnitRows,
                 [](Root &root, RunOptions &options, const UnitRow &row) {
                     Patch(root);
                     Host(root, 2, Info("0x3726", "0", "Gannet", kOnPort1));
                     Host(root, 10, row.host10);
                     options.env["UNIT_ROW"] = row.szName;
                 },
                 [](const RunResult &, Root &, const UnitRow &) {})) {
    const char *szName = std::getenv("UNIT_ROW");
    ASSERT_NE(szName, nullptr);
    const auto row = std::find_if(std::begin(kUnitRows), std::end(kUnitRows),
                                  [&](const UnitRow &r) { return std::string(r.szName) == szName; });
    ASSERT_NE(row, std::end(kUnitRows)) << szName;
    RunCheck();
    EXPECT_EQ(UpgradePreCheck(), row->result);
    EXPECT_EQ(Result("can_continue"), row->szContinue);
    EXPECT_EQ(Result(row->szKey), row->szValue);
}

// The maker's drives in the bays of a two-chip Gannet unit are among the
// drives whose firmware the check asks about: sata1 in bay 2 (first chip)
// and sata6 in bay 3 (second chip); the chassis holds another maker's sata3.
// Nothing here answers a disk command, so the first drive asked gives the
// firmware note, before the note of a cluster that the upgrade leaves
// incompatible.
SANDBOX_TEST(
    PreCheckEBox, DriveChecksReachTheUnitDrives,
    [](Root &root) {
        Patch(root);
        root.File("/patch/texts/enu/strings",
                  "fwupgrade_upgrade_vks_warning=\"firmware\"\n"
                  "vmm_will_enter_incompatible_after_update_desc=\"vm\"\n"
                  "must_read_description_short=\"read\"\n");
        root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
        root.File("/tmp/.ccc.force.incompatible.upgrade", "");
        root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool",
                           "[ \"$1\" = --cluster-size ] && exit 3\nexit 0\n");
        Host(root, 2, Info("0x3726", "0", "Gannet", kOnPort1));
        Host(root, 7, Info("0x3726", "1", "Gannet", kOnPort1));
        root.File("/etc.defaults/breninfo.conf",
                  "unique=\"bren_x86_ds\"\nos_name=\"VKS\"\nupnpmodelname=\"KS920+\"\nsupportnvme=\"no\"\n");
        Disk(root, "sata1", UnitDisk(0, 1));
        Disk(root, "sata6", UnitDisk(1, 0));
        Disk(root, "sata3", "pciepath=0000:00:12.0\nata_port_no=1\n");
        root.Remove("/sys/block/sata2");
        for (const char *name : {"sata1", "sata6", "sata3"}) {
            const std::string dir = std::string("/sys/block/") + name;
            root.File(dir + "/size", "7814037168\n");
            root.File(dir + "/queue/logical_block_size", "512\n");
            root.File(dir + "/device/model", "HAT5300-8T\n");
            root.File(std::string("/run/brenstorage/disks/") + name + "/vendor",
                      std::string(name) == "sata3" ? "WDC\n" : "Brenmoor\n");
        }
        // The patch's database folder is empty: nothing to refresh, but the
        // drive question is asked.
        const std::string src = root.ScratchPath("db");
        ASSERT_EQ(std::system(("mkdir -p '" + src + "/disk-compatibility' && tar -cf '" + root.HostPath("/patch") +
                               "/DiskCompatibilityDB.tar' -C '" + src + "' disk-compatibility")
                                  .c_str()),
                  0);
    },
    [](const RunResult &r, Root &) {
        EXPECT_TRUE(r.HasLog("Failed to get firmware and SN of /dev/sata1")) << r.Describe();
    }) {
    RunCheck();
    EXPECT_EQ(UpgradePreCheck(), 62);
    EXPECT_EQ(Result("can_continue"), "yes");
    EXPECT_EQ(Result("reason"), "firmware<br>vm<br>");
}

TEST(PreCheckText, TemplatesTakeTheirValuesInOrderAndNothingElse) {
    struct Case {
        const char *tmpl;
        std::string want;
    } cases[] = {
        {"video on %s needs %s", "video on A needs B"},
        {"%s%s%s", "AB"},                    // more places than values
        {"100%% sure %n %x %d", "100%% sure %n %x %d"},  // other conversions are text
        {"ends in %", "ends in %"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TemplateFill(c.tmpl, {"A", "B"}, 512), c.want) << c.tmpl;
    }
    EXPECT_EQ(TemplateFill("%s-tail", {"abcdef"}, 5), "abcd");
}

SANDBOX_TEST(PreCheckFileMove, MovesAndReportsFailure, [](Root &root) {
    root.File("/data/a", "text\n");
}) {
    EXPECT_EQ(FileMove("/data/a", "/data/b"), 0);
    EXPECT_EQ(BLIBCFileIsRegular("/data/a"), 0);
    EXPECT_EQ(BLIBCFileIsRegular("/data/b"), 1);
    EXPECT_EQ(FileMove("/data/a", "/data/c"), -1);
}
