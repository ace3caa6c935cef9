#include <gtest/gtest.h>
#include <json-c/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../../lib/hw/drive_bundle/drive_bundle_internal.h"
#include "../../lib/hw/ebox/ebox_internal.h"
#include "hw/drive_bundle.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

const char kDb[] = R"({
  "BRN-SSD-400": {"is_bundle": 1, "bundle_reserve_1": 7, "bad_block_cnt_thr": 80,
                  "bundle_smart_attrs": [{"id": 231, "mask": "0xFF00", "shift": 8},
                                         {"id": 233, "mask": "255", "shift": 0}],
                  "avg_erase_count": 3000, "power_on_hour": 43800, "later_bad_block_count": 12},
  "NO-SHIFT": {"is_bundle": 0, "bundle_reserve_1": 0, "bad_block_cnt_thr": 0,
               "bundle_smart_attrs": [{"id": 1, "mask": "1"}],
               "avg_erase_count": 0, "power_on_hour": 0, "later_bad_block_count": 0},
  "NO-POWER": {"is_bundle": 0, "bundle_reserve_1": 0, "bad_block_cnt_thr": 0, "bundle_smart_attrs": [],
               "avg_erase_count": 0, "later_bad_block_count": 0}})";

struct Dir {
    std::string path;
    Dir() {
        char tmpl[512];
        std::snprintf(tmpl, sizeof tmpl, "%s/drive_bundle_XXXXXX", BREN_TEST_BINARY_DIR);
        path = mkdtemp(tmpl);
    }
    ~Dir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string Write(const char *name, const std::string &text) const {
        const std::string p = path + "/" + name;
        std::ofstream(p) << text;
        return p;
    }
};

std::string Read(const std::string &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DriveAttributeDb, LoadsFromTheDatabaseAndKeepsACopy) {
    Dir d;
    const std::string db = d.Write("drive_attribute.db", kDb);
    const std::string copy = d.path + "/copy.db";
    json_object *pEntry = bren::bundle::DbEntryLoad("BRN-SSD-400", copy.c_str(), db.c_str());
    ASSERT_TRUE(pEntry);
    json_object_put(pEntry);
    ASSERT_NE(Read(copy).find("BRN-SSD-400"), std::string::npos);

    // The copy is read first from then on.
    d.Write("copy.db", R"({"ONLY-IN-COPY": {}})");
    pEntry = bren::bundle::DbEntryLoad("ONLY-IN-COPY", copy.c_str(), db.c_str());
    EXPECT_TRUE(pEntry);
    json_object_put(pEntry);
    EXPECT_FALSE(bren::bundle::DbEntryLoad("BRN-SSD-400", copy.c_str(), db.c_str()));
}

TEST(DriveAttributeDb, CopyNeverWrittenThroughALink) {
    Dir d;
    const std::string db = d.Write("drive_attribute.db", kDb);
    const std::string victim = d.Write("victim", "keep");
    const std::string copy = d.path + "/copy.db";
    ASSERT_EQ(symlink(victim.c_str(), copy.c_str()), 0);
    json_object *pEntry = bren::bundle::DbEntryLoad("BRN-SSD-400", copy.c_str(), db.c_str());
    ASSERT_TRUE(pEntry);
    json_object_put(pEntry);
    EXPECT_EQ(Read(victim), "keep");
    struct stat st;
    ASSERT_EQ(lstat(copy.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(DriveAttributeDb, MalformedOrMissingDatabaseGivesNoEntry) {
    Dir d;
    const std::string copy = d.path + "/copy.db";
    const std::string bad = d.Write("bad.db", R"({"BRN-SSD-400": {"is_bundle": )");
    EXPECT_FALSE(bren::bundle::DbEntryLoad("BRN-SSD-400", copy.c_str(), bad.c_str()));
    const std::string arr = d.Write("arr.db", "[1]");
    EXPECT_FALSE(bren::bundle::DbEntryLoad("BRN-SSD-400", copy.c_str(), arr.c_str()));
    EXPECT_FALSE(bren::bundle::DbEntryLoad("BRN-SSD-400", copy.c_str(), (d.path + "/none").c_str()));
    EXPECT_EQ(access(copy.c_str(), F_OK), -1);
}

TEST(DriveAttribute, RecordFromTheModelEntry) {
    json_object *pRoot = json_tokener_parse(kDb);
    ASSERT_TRUE(pRoot);
    json_object *pEntry = json_object_object_get(pRoot, "BRN-SSD-400");
    BRENDriveAttribute *pAttr = bren::bundle::AttributeBuild(pEntry, "/dev/sata1");
    ASSERT_TRUE(pAttr);
    EXPECT_EQ(pAttr->isBundle, 1);
    EXPECT_EQ(pAttr->bundleReserve1, 7);
    EXPECT_EQ(pAttr->badBlockCntThr, 80);
    ASSERT_EQ(pAttr->cSmartAttrs, 2);
    EXPECT_EQ(pAttr->pSmartAttrs[0].id, 231);
    EXPECT_EQ(pAttr->pSmartAttrs[0].mask, 0xFF00UL);
    EXPECT_EQ(pAttr->pSmartAttrs[0].shift, 8);
    EXPECT_EQ(pAttr->pSmartAttrs[1].mask, 255UL);
    EXPECT_EQ(pAttr->avgEraseCount, 3000);
    EXPECT_EQ(pAttr->powerOnHour, 43800);
    EXPECT_EQ(pAttr->laterBadBlockCount, 12);
    BRENDriveAttributeFree(pAttr);

    EXPECT_FALSE(bren::bundle::AttributeBuild(json_object_object_get(pRoot, "NO-SHIFT"), "/dev/sata1"));
    EXPECT_FALSE(bren::bundle::AttributeBuild(json_object_object_get(pRoot, "NO-POWER"), "/dev/sata1"));
    json_object_put(pRoot);
    BRENDriveAttributeFree(nullptr);
}

TEST(DriveBundle, KindsOtherThanSsdAndMakerKeepEveryDisk) {
    BRENDiskInfo info{};
    std::snprintf(info.szPath, sizeof info.szPath, "/dev/sata9");
    BRENDiskInfoList node{&info, nullptr};
    EXPECT_EQ(bren::bundle::KindDrop(&node, 2), 0);
    EXPECT_EQ(bren::bundle::KindDrop(&node, 0), 0);
    EXPECT_EQ(BRENDriveBundleDiskEnum(nullptr, 3), -1);
}

SANDBOX_TEST(DriveAttributeGet, ModelFromTheCacheEntryFromTheDatabase, [](Root &root) {
    root.File("/run/brenstorage/disks/sata1/model", "  BRN-SSD-400 \n");
    root.File("/var/lib/drive_attribute/drive_attribute.db", kDb);
}) {
    BRENDriveAttribute *pAttr = nullptr;
    ASSERT_EQ(BRENDriveAttributeGet("/dev/sata1", &pAttr), 0);
    ASSERT_TRUE(pAttr);
    EXPECT_EQ(pAttr->isBundle, 1);
    EXPECT_EQ(pAttr->cSmartAttrs, 2);
    BRENDriveAttributeFree(pAttr);
    EXPECT_EQ(access("/tmp/drive_attribute.db", F_OK), 0);
    EXPECT_EQ(BRENDriveAttributeGet("/dev/sata2", &pAttr), -1);
    EXPECT_EQ(BRENDriveAttributeGet(nullptr, &pAttr), -1);
}

// The copy in /tmp is trusted only when root wrote it and nobody else may
// have changed it since; any other copy is replaced from the database.
SANDBOX_TEST(DriveAttributeDb, CopyInTmpTrustedOnlyWhenRootsAndNotWritableByOthers,
             [](Root &root) {
                 root.File("/run/brenstorage/disks/sata1/model", "BRN-SSD-400\n");
                 root.File("/var/lib/drive_attribute/drive_attribute.db", kDb);
             },
             [](const RunResult &r, Root &) {
                 EXPECT_EQ(r.LogsMatching("^Failed to write db to /tmp/drive_attribute.db$").size(), 1u)
                     << r.Describe();
             }) {
    const struct {
        uid_t uid;
        mode_t mode;
        bool trusted;
    } kCases[] = {{0, 0644, true}, {0, 0600, true}, {1000, 0644, false}, {0, 0664, false}, {0, 0646, false}};
    // The replacement keeps its mode whatever the caller's umask.
    ::umask(077);
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.uid << " " << std::oct << c.mode);
        std::ofstream("/tmp/drive_attribute.db") << R"({"BRN-SSD-400": {"is_bundle": 0, "bundle_reserve_1": 0,
                "bad_block_cnt_thr": 0, "bundle_smart_attrs": [], "avg_erase_count": 0, "power_on_hour": 0,
                "later_bad_block_count": 0}})";
        ASSERT_EQ(chown("/tmp/drive_attribute.db", c.uid, 100), 0);
        ASSERT_EQ(chmod("/tmp/drive_attribute.db", c.mode), 0);
        BRENDriveAttribute *pAttr = nullptr;
        ASSERT_EQ(BRENDriveAttributeGet("/dev/sata1", &pAttr), 0);
        EXPECT_EQ(pAttr->isBundle, c.trusted ? 0 : 1);
        BRENDriveAttributeFree(pAttr);
        struct stat st;
        ASSERT_EQ(lstat("/tmp/drive_attribute.db", &st), 0);
        if (c.trusted) continue;
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_NE(Read("/tmp/drive_attribute.db").find("43800"), std::string::npos);
    }
    // A copy that cannot be replaced: the entry still comes from the
    // database, and no temporary file stays behind.
    ASSERT_EQ(unlink("/tmp/drive_attribute.db"), 0);
    ASSERT_EQ(mkdir("/tmp/drive_attribute.db", 0755), 0);
    ASSERT_EQ(mkdir("/tmp/drive_attribute.db/in-the-way", 0755), 0);
    BRENDriveAttribute *pAttr = nullptr;
    ASSERT_EQ(BRENDriveAttributeGet("/dev/sata1", &pAttr), 0);
    EXPECT_EQ(pAttr->isBundle, 1);
    BRENDriveAttributeFree(pAttr);
    EXPECT_EQ(system("ls -a /tmp | grep -q '^drive_attribute.db.'"), 256);
}

void TwoChassisDisks(Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\nupnpmodelname=\"KS920+\"\n");
    root.File("/var/run/model.dtb", hwa::FixtureModel());
    const struct {
        const char *name, *port, *vendor;
    } disks[] = {{"sata1", "1", "Brenmoor"}, {"sata2", "3", "WDC"}};
    for (const auto &d : disks) {
        const std::string dir = std::string("/sys/block/") + d.name;
        hwa::Disk(root, d.name, std::string("pciepath=\"0000:00:12.0\"\nata_port_no=\"") + d.port + "\"\n");
        root.File(dir + "/size", "7814037168\n");
        root.File(dir + "/queue/logical_block_size", "512\n");
        root.File(dir + "/queue/rotational", "1\n");
        root.File(dir + "/device/model", "HAT5300-8T\n");
        root.File(std::string("/run/brenstorage/disks/") + d.name + "/vendor", std::string(d.vendor) + "\n");
    }
    // The storage daemon's answer is taken as it is.
    root.File("/run/brenstorage/disks/sata2/is_bundle_ssd", "1\n");
}

SANDBOX_TEST(DriveBundle, MakerDrivesAmongTheChassisDisks, TwoChassisDisks) {
    BRENDiskInfoList *pList = nullptr;
    ASSERT_EQ(BRENDriveBundleBrenDiskEnum(&pList), 1);
    ASSERT_TRUE(pList && pList->pInfo);
    EXPECT_STREQ(pList->pInfo->szPath, "/dev/sata1");
    EXPECT_EQ(pList->pNext, nullptr);
    BRENDiskInfoListFree(pList);

    pList = nullptr;
    EXPECT_EQ(BRENDriveBundleDiskEnum(&pList, 2), 2);
    BRENDiskInfoListFree(pList);

    // A rotational disk without the cached answer is no bundle SSD.
    pList = nullptr;
    ASSERT_EQ(BRENDriveBundleSsdDiskEnum(&pList), 1);
    EXPECT_STREQ(pList->pInfo->szPath, "/dev/sata2");
    BRENDiskInfoListFree(pList);
    EXPECT_EQ(BRENSsdBundleIsBundleSsd("/dev/sata1"), 0);
}


// A Gannet unit of two port multipliers behind connector 1: the maker's
// drives sata1 (bay 2, first chip) and sata2 (bay 9, second chip), another
// maker's sata3 in bay 1; another maker's sata4 in the chassis.
void GannetUnit(Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\nupnpmodelname=\"KS920+\"\n");
    root.File("/dev/brenbios", "");
    std::string bays;
    for (int bay = 1; bay <= 12; ++bay) {
        bays += "pmp_slot@" + std::to_string(bay) + " { libata { EMID = <" + std::to_string(bay > 6) +
                ">; pmp_link = <" + std::to_string((bay - 1) % 6) + ">; }; }; ";
    }
    root.File("/var/run/model.dtb", hwa::CompileDts("/dts-v1/;\n/ {\n"
                                                    "internal_slot@1 { ahci { pcie_root = \"0000:00:12.0\"; "
                                                    "ata_port = <1>; }; };\n"
                                                    "esata_port@1 { ahci { pcie_root = \"0000:00:14.0\"; "
                                                    "ata_port = <1>; }; };\n"
                                                    "Gannet { " + bays + "};\n};\n"));
    const struct {
        const char *name, *emid, *link, *vendor;
    } disks[] = {{"sata1", "0", "1", "Brenmoor"}, {"sata2", "1", "2", "Brenmoor"}, {"sata3", "0", "0", "WDC"}};
    for (const auto &d : disks) {
        const std::string dir = std::string("/sys/block/") + d.name;
        hwa::Disk(root, d.name,
                  std::string("pciepath=\"0000:00:14.0\"\nata_port_no=\"1\"\nis_bren_pmp=\"1\"\nEMID=\"") + d.emid +
                      "\"\npmp_link=\"" + d.link + "\"\nunique=\"Gannet\"\n");
        root.File(dir + "/size", "7814037168\n");
        root.File(dir + "/queue/logical_block_size", "512\n");
        root.File(dir + "/queue/rotational", "1\n");
        root.File(dir + "/device/model", "HAT5300-8T\n");
        root.File(std::string("/run/brenstorage/disks/") + d.name + "/vendor", std::string(d.vendor) + "\n");
    }
    hwa::Disk(root, "sata4", "pciepath=\"0000:00:12.0\"\nata_port_no=\"1\"\n");
    root.File("/sys/block/sata4/size", "7814037168\n");
    root.File("/sys/block/sata4/queue/logical_block_size", "512\n");
    root.File("/sys/block/sata4/device/model", "WD40EFRX-68N32N0\n");
    root.File("/run/brenstorage/disks/sata4/vendor", "WDC\n");
}

// The platform device answers that expansion units are supported.
int UnitsSupported(int, int *pValue) {
    *pValue = 1;
    return 0;
}

SANDBOX_TEST(DriveBundle, MakerDrivesInAnExpansionUnitWithTheirBays, GannetUnit) {
    bren::ebox::gBiosSupportQuery = UnitsSupported;
    BRENDiskInfoList *pList = nullptr;
    ASSERT_EQ(BRENDriveBundleBrenDiskEnum(&pList), 2);
    const struct {
        const char *path;
        int32_t bay;
    } want[] = {{"/dev/sata1", 2}, {"/dev/sata2", 9}};
    const BRENDiskInfoList *p = pList;
    for (const auto &w : want) {
        ASSERT_TRUE(p && p->pInfo);
        EXPECT_STREQ(p->pInfo->szPath, w.path);
        EXPECT_EQ(p->pInfo->loc.container, static_cast<int32_t>(0x2)) << w.path;
        EXPECT_EQ(p->pInfo->loc.slot, w.bay) << w.path;
        EXPECT_EQ(p->pInfo->loc.unit, 1) << w.path;
        p = p->pNext;
    }
    EXPECT_EQ(p, nullptr);
    BRENDiskInfoListFree(pList);
}

}  // namespace
