#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <fstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/fs.h"
#include "core/volume.h"

namespace {

struct ParseCase {
    const char *path;
    int result;
    int number;
    int kind;
};

VOL_INFO *Vol(int number, VOL_INFO *next, int tag) {
    auto *v = static_cast<VOL_INFO *>(calloc(1, sizeof(VOL_INFO)));
    v->number = number;
    v->container = tag;  // tells equal numbers apart
    v->next = next;
    return v;
}

}  // namespace

TEST(VolumePathParse, PrefixesAndNumbers) {
    const ParseCase cases[] = {
        {"/volume1", 1, 1, VOL_KIND_INTERNAL},
        {"/volume1/share", 1, 1, VOL_KIND_INTERNAL},
        {"/volume12/a/b", 1, 12, VOL_KIND_INTERNAL},
        {"/volume1a", 0, 0, 0},
        {"/volume1a/share", 0, 0, 0},
        {"/volume", 1, 0, VOL_KIND_INTERNAL},  // no digits: number 0
        {"/volume/share", 1, 0, VOL_KIND_INTERNAL},
        {"/volumeX3", 1, 3, VOL_KIND_EUNIT},
        {"/volumeX3/x", 1, 3, VOL_KIND_EUNIT},
        {"/volumeX", 1, 0, VOL_KIND_EUNIT},
        {"/volumeXa", 0, 0, 0},
        {"/volumeUSB2/usbshare1", 1, 2, VOL_KIND_USB},
        {"/volumeUSB", 1, 0, VOL_KIND_USB},
        {"/volumeSATA4/satashare", 1, 4, VOL_KIND_SATA},
        {"/volumeGluster5/brick", 1, 5, VOL_KIND_GLUSTER},
        {"/vol1", 0, 0, 0},
        {"/tmp/volume1", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto &c : cases) {
        int number = -7, kind = -7;
        EXPECT_EQ(BRENVolumePathParse(c.path, &number, &kind), c.result) << c.path;
        if (c.result == 1) {
            EXPECT_EQ(number, c.number) << c.path;
            EXPECT_EQ(kind, c.kind) << c.path;
        }
    }
    int n, k;
    EXPECT_EQ(BRENVolumePathParse(nullptr, &n, &k), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENVolumePathParse("/volume1", nullptr, &k), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST(VolumePathParseEx, RootsOfVolumesSnapshotsAndShares) {
    struct Case {
        const char *path;
        const char *root;  // nullptr: not on a volume
        int kind;
    };
    const Case cases[] = {
        {"/volume1", "/volume1", VOL_KIND_INTERNAL},
        {"/volume1/share/file", "/volume1", VOL_KIND_INTERNAL},
        {"/volume1.snap_3/share/file", "/volume1.snap_3", VOL_KIND_INTERNAL},
        {"/volume1.snap_3", "/volume1.snap_3", VOL_KIND_INTERNAL},
        {"/volumeGluster2/b", "/volumeGluster2", VOL_KIND_GLUSTER},
        {"/volumeX7/share", "/volumeX7", VOL_KIND_EUNIT},
        {"/volumeUSB1/usbshare1-2/dir/file", "/volumeUSB1/usbshare1-2", VOL_KIND_USB},
        {"/volumeUSB1/usbshare1/file", "/volumeUSB1/usbshare1", VOL_KIND_USB},
        {"/volumeUSB1/usbshareX", "/volumeUSB1/usbshareX", VOL_KIND_USB},
        {"/volumeUSB1/other/file", nullptr, 0},
        {"/volumeUSB1", nullptr, 0},
        {"/volumeSATA2/satashare3-4/f", "/volumeSATA2/satashare3-4", VOL_KIND_SATA},
        {"/volumeSATA2/satashare/f", "/volumeSATA2/satashare", VOL_KIND_SATA},
        {"/volumeSATA2/satashareX/f", nullptr, 0},  // the SATA share is a whole word
        {"/volumeSATA/satashare5-6/f", "/volumeSATA/satashare5-6", VOL_KIND_SATA},
        {"/volumeSATA/satashare", "/volumeSATA/satashare", VOL_KIND_SATA},
        {"/volumeSATA/other", nullptr, 0},
        {"/tmp/x", nullptr, 0},
        {"/volume", nullptr, 0},
    };
    for (const auto &c : cases) {
        VOL_ROOT root{};
        const int rc = BRENVolumePathParseEx(c.path, &root);
        if (!c.root) {
            EXPECT_EQ(rc, -1) << c.path << " gave " << root.szRoot;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.path;
        EXPECT_STREQ(root.szRoot, c.root) << c.path;
        EXPECT_EQ(root.kind, c.kind) << c.path;
    }
    VOL_ROOT root;
    EXPECT_EQ(BRENVolumePathParseEx(nullptr, &root), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST(VolumePathParseEx, LongShareNameIsCutNotOverrun) {
    const std::string path = "/volumeUSB1/usbshare" + std::string(400, 'a') + "/f";
    VOL_ROOT root{};
    ASSERT_EQ(BRENVolumePathParseEx(path.c_str(), &root), 0);
    EXPECT_EQ(std::string(root.szRoot).size(), 127u);
    EXPECT_EQ(std::string(root.szRoot).rfind("/volumeUSB1/usbshareaaa", 0), 0u);
}

TEST(VolumeInfoListSort, SwapsSmallerNumbersForward) {
    // 4 2a 2b 1 9: adjacent and distant swaps; 2b ends before 2a (the swap
    // sort is not stable).
    VOL_INFO *list = Vol(4, Vol(2, Vol(2, Vol(1, Vol(9, nullptr, 5), 4), 3), 2), 1);
    std::vector<VOL_INFO *> nodes;
    for (VOL_INFO *v = list; v; v = v->next) nodes.push_back(v);

    list = BRENVolumeInfoListSort(list);
    std::vector<std::pair<int, int>> got;
    std::vector<VOL_INFO *> after;
    for (VOL_INFO *v = list; v; v = v->next) {
        got.emplace_back(v->number, v->container);
        after.push_back(v);
    }
    const std::vector<std::pair<int, int>> want = {{1, 4}, {2, 3}, {2, 2}, {4, 1}, {9, 5}};
    EXPECT_EQ(got, want);
    // Relinked, not copied: the same nodes come back.
    std::sort(nodes.begin(), nodes.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(nodes, after);
    BRENVolumeInfoListFree(list);

    EXPECT_EQ(BRENVolumeInfoListSort(nullptr), nullptr);
    VOL_INFO *one = Vol(4, nullptr, 0);
    EXPECT_EQ(BRENVolumeInfoListSort(one), one);
    BRENVolumeInfoListFree(one);
}

TEST(VolumeTableLocationFilter, MaskBits) {
    VOLTAB_ROW row{};
    int mask = VOLTAB_LOC_INTERNAL | VOLTAB_LOC_EUNIT;
    row.location = VOLTAB_LOC_EUNIT;
    EXPECT_EQ(BRENVolumeTableLocationFilter(&row, &mask), 0);
    row.location = VOLTAB_LOC_USB;
    EXPECT_EQ(BRENVolumeTableLocationFilter(&row, &mask), VOLTAB_FILTER_SKIP);
    row.location = VOLTAB_LOC_INTERNAL;
    EXPECT_EQ(BRENVolumeTableLocationFilter(&row, nullptr), VOLTAB_FILTER_SKIP);
    EXPECT_EQ(BRENVolumeTableLocationFilter(nullptr, &mask), VOLTAB_FILTER_ABORT);
}

// ---- The volume table and the volume lists, inside a sandbox root ----

#include "sandbox.h"

namespace {

using bren::sandbox::Root;

// In file order.  Bad lines are skipped; volume5 and volumeUSB3 are not
// mounted; volume6 to volume8 carry attribute values.
const char kTable[] =
    "/dev/md2 /volume2 normal none loc-internal cnr-internal\n"
    "/dev/md1\t/volume1   crashed building loc-internal cnr-cross\n"
    "/dev/md4 /volumeX1 normal none loc-eunit cnr-eunit\n"
    "/dev/sdq1 /volumeUSB1/usbshare1 normal none loc-usb cnr-usb\n"
    "/dev/md9 /volume9 normal none loc-internal\n"
    "/dev/md9 /volume9 normal none loc-moon cnr-internal\n"
    "/dev/md3 /volume3 not_support none loc-internal cnr-internal\n"
    "\n"
    "/dev/sdr1 /volumeSATA1/satashare normal none loc-esata cnr-other\n"
    "/dev/md5 /volume5 normal none loc-internal cnr-internal extra\n"
    "/dev/md5 /volume5 normal none loc-internal cnr-internal\n"
    "/dev/sds1 /volumeUSB3/usbshare1-2-with-a-long-name normal none loc-usb cnr-usb\n"
    "/dev/md6 /volume6 normal none loc-internal cnr-internal\n"
    "/dev/md7 /volume7 normal none loc-internal cnr-internal\n"
    "/dev/md8 /volume8 normal none loc-internal cnr-internal\n";

void Mount(const char *dir, unsigned long flags = 0) {
    ASSERT_EQ(mkdir(dir, 0755) == 0 || errno == EEXIST, true) << dir;
    ASSERT_EQ(mount("tmpfs", dir, "tmpfs", flags, "size=4m"), 0) << dir << ": " << std::strerror(errno);
}

struct V {
    std::string mount;
    int number, kind, container, mounted, writable, fsType;
    bool operator==(const V &) const = default;
};

std::ostream &operator<<(std::ostream &os, const V &v) {
    return os << "{" << v.mount << " n" << v.number << " k" << v.kind << " c" << v.container << " m" << v.mounted
              << " w" << v.writable << " t" << v.fsType << "}";
}

std::vector<V> Flatten(VOL_INFO *list) {
    std::vector<V> out;
    for (VOL_INFO *v = list; v; v = v->next) {
        out.push_back({v->szMountPoint, v->number, v->kind, v->container, v->mounted, v->writable, v->fsType});
    }
    BRENVolumeInfoListFree(list);
    return out;
}

void SetupVolumes() {
    for (const char *d : {"/volume1", "/volume2", "/volumeX1", "/volumeUSB1", "/volumeSATA1", "/volume6", "/volume7",
                          "/volume8"}) {
        Mount(d);
    }
    Mount("/volume3", MS_RDONLY);
    ASSERT_EQ(mkdir("/volumeUSB1/usbshare1", 0755), 0);
    Mount("/volumeUSB1/usbshare1");
    ASSERT_EQ(mkdir("/volumeSATA1/satashare", 0755), 0);
    Mount("/volumeSATA1/satashare");
    // The storage service stores the number with its terminating zero.
    ASSERT_EQ(setxattr("/volume6", "user.bren.vol.attr", "2", 2, 0), 0) << std::strerror(errno);
    ASSERT_EQ(setxattr("/volume7", "user.bren.vol.attr", "2", 1, 0), 0);
    ASSERT_EQ(setxattr("/volume8", "user.bren.vol.attr", "", 0, 0), 0);
}

}  // namespace

SANDBOX_TEST(
    VolumeTable, ReadsRowsInReverseAndSkipsBadLines,
    [](Root &root) { root.File("/run/brenstorage/volumetab", kTable); },
    [](const bren::sandbox::RunResult &r, Root &) {
        // Each skipped line is told, with the line as the table has it.
        for (const char *line : {"Wrong volume table row format [/dev/md9 /volume9 normal none loc-internal]",
                                 "Wrong volume table row format [/dev/md5 /volume5 normal none loc-internal "
                                 "cnr-internal extra]",
                                 "Invalid location [loc-moon] in volumetab column",
                                 "Fail to parse volume table column from [/dev/md9 /volume9 normal none loc-moon "
                                 "cnr-internal]"}) {
            EXPECT_TRUE(r.HasLog(line)) << line << "\n" << r.Describe();
        }
        EXPECT_FALSE(r.HasLogContaining("/volume2")) << r.Describe();
    }) {
    struct Pick {
        int mask;
        std::vector<std::string> mounts;  // the kept rows, as they come out
    };
    const Pick picks[] = {
        {VOLTAB_LOC_USB, {"/volumeUSB3/usbshare1-2-with-a-long-name", "/volumeUSB1/usbshare1"}},
        {VOLTAB_LOC_ESATA, {"/volumeSATA1/satashare"}},
        {VOLTAB_LOC_EUNIT, {"/volumeX1"}},
        {VOLTAB_LOC_INTERNAL,
         {"/volume8", "/volume7", "/volume6", "/volume5", "/volume3", "/volume1", "/volume2"}},
    };
    for (const auto &pick : picks) {
        int mask = pick.mask;
        const VOLTAB_FILTER filter{BRENVolumeTableLocationFilter, &mask};
        VOLTAB_ROW *rows = nullptr;
        ASSERT_EQ(BRENVolumeTableEnum(&rows, &filter), 0);
        std::vector<std::string> got;
        for (VOLTAB_ROW *r = rows; r; r = r->next) got.push_back(r->szMountPoint);
        EXPECT_EQ(got, pick.mounts) << "mask " << mask;
        BRENVolumeTableRowListFree(rows);
    }

    // Word codes of one row.
    int mask = VOLTAB_LOC_INTERNAL;
    const VOLTAB_FILTER filter{BRENVolumeTableLocationFilter, &mask};
    VOLTAB_ROW *rows = nullptr;
    ASSERT_EQ(BRENVolumeTableEnum(&rows, &filter), 0);
    VOLTAB_ROW *v1 = rows;
    while (v1 && std::string(v1->szMountPoint) != "/volume1") v1 = v1->next;
    ASSERT_NE(v1, nullptr);
    EXPECT_STREQ(v1->szDevPath, "/dev/md1");
    EXPECT_EQ(v1->status, VOLTAB_STATUS_CRASHED);
    EXPECT_EQ(v1->task, VOLTAB_TASK_BUILDING);
    EXPECT_EQ(v1->location, VOLTAB_LOC_INTERNAL);
    EXPECT_EQ(v1->container, VOLTAB_CNR_CROSS);
    EXPECT_EQ(rows->container, VOLTAB_CNR_INTERNAL);
    EXPECT_EQ(rows->status, VOLTAB_STATUS_NORMAL);
    EXPECT_EQ(rows->task, VOLTAB_TASK_NONE);
    BRENVolumeTableRowListFree(rows);

    // A filter that stops keeps the row it stops at; one that aborts fails
    // the whole table and leaves the caller's list alone.
    struct Count {
        int calls = 0;
        int stopAt, answer;
    };
    auto byCount = [](VOLTAB_ROW *, void *arg) {
        auto *c = static_cast<Count *>(arg);
        return ++c->calls == c->stopAt ? c->answer : 0;
    };
    Count stop{0, 2, VOLTAB_FILTER_STOP};
    VOLTAB_FILTER stopping{byCount, &stop};
    ASSERT_EQ(BRENVolumeTableEnum(&rows, &stopping), 0);
    ASSERT_NE(rows, nullptr);
    EXPECT_STREQ(rows->szMountPoint, "/volume1");
    EXPECT_STREQ(rows->next->szMountPoint, "/volume2");
    EXPECT_EQ(rows->next->next, nullptr);
    BRENVolumeTableRowListFree(rows);

    Count abort{0, 3, VOLTAB_FILTER_ABORT};
    VOLTAB_FILTER aborting{byCount, &abort};
    VOLTAB_ROW sentinel{};
    rows = &sentinel;
    EXPECT_EQ(BRENVolumeTableEnum(&rows, &aborting), -1);
    EXPECT_EQ(rows, &sentinel);

    EXPECT_EQ(BRENVolumeTableEnum(nullptr, &filter), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    // No table: no rows, and the caller's list untouched.
    ASSERT_EQ(unlink("/run/brenstorage/volumetab"), 0);
    rows = &sentinel;
    EXPECT_EQ(BRENVolumeTableEnum(&rows, &filter), 0);
    EXPECT_EQ(rows, &sentinel);
}

SANDBOX_TEST(VolumeLists, MountedVolumesInOrder, [](Root &root) {
    root.File("/run/brenstorage/volumetab", kTable);
}) {
    SetupVolumes();
    const int tmpfs = FS_TYPE_EXT3;
    const V v1{"/volume1", 1, VOL_KIND_INTERNAL, VOLTAB_CNR_CROSS, 1, 0, tmpfs};  // crashed
    const V x1{"/volumeX1", 1, VOL_KIND_EUNIT, VOLTAB_CNR_EUNIT, 1, 1, tmpfs};
    const V v2{"/volume2", 2, VOL_KIND_INTERNAL, VOLTAB_CNR_INTERNAL, 1, 1, tmpfs};
    const V v3{"/volume3", 3, VOL_KIND_INTERNAL, VOLTAB_CNR_INTERNAL, 1, 0, tmpfs};  // read-only
    const V v5{"/volume5", 5, VOL_KIND_INTERNAL, VOLTAB_CNR_INTERNAL, 0, 0, -1};    // not mounted
    const V v6{"/volume6", 6, VOL_KIND_INTERNAL, VOLTAB_CNR_INTERNAL, 1, 1, tmpfs};
    const V v8{"/volume8", 8, VOL_KIND_INTERNAL, VOLTAB_CNR_INTERNAL, 1, 1, tmpfs};
    const V usb1{"/volumeUSB1/usbshare1", 1, VOL_KIND_USB, VOLTAB_CNR_OTHER, 1, 1, tmpfs};
    // Cut to 31 characters.
    const V usb3{"/volumeUSB3/usbshare1-2-with-a-", 3, VOL_KIND_USB, VOLTAB_CNR_OTHER, 0, 0, -1};
    const V sata1{"/volumeSATA1/satashare", 1, VOL_KIND_SATA, VOLTAB_CNR_OTHER, 1, 1, tmpfs};

    struct Case {
        int firstOnly, locations, options;
        std::vector<V> want;
    };
    // volume6's attribute hides it; volume7's one-byte value cannot be read,
    // which drops it whatever the options.
    const Case cases[] = {
        {0, 3, 0, {v1, x1, v2, v3, v5, v8}},
        {0, 1, 0, {v1, x1, v2, v3, v5, v8}},
        {0, 0, 0, {v1, x1, v2, v3, v5, v8}},
        {0, 3, VOL_OPT_KEEP_ATTR_HIDDEN, {v1, x1, v2, v3, v5, v6, v8}},
        {0, 3, VOL_OPT_KEEP_GLUSTER, {v1, x1, v2, v3, v5, v8}},
        {0, 4, 0, {usb1, usb3}},
        {0, 8, 0, {sata1}},
        {0, 0xC, 0, {usb1, sata1, usb3}},
        {0, 0xF, 0, {v1, x1, v2, v3, v5, v8, usb1, sata1, usb3}},
        // First-only keeps the last qualifying line of each part.
        {1, 3, 0, {v8}},
        {1, 3, VOL_OPT_KEEP_ATTR_HIDDEN, {v8}},
        {1, 0xF, 0, {v8, usb3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("first " + std::to_string(c.firstOnly) + " locations " + std::to_string(c.locations) +
                     " options " + std::to_string(c.options));
        BLIBCErrSet(0x0D00, "x", 1);
        EXPECT_EQ(Flatten(BRENVolumeMountVolAllEnum(c.firstOnly, c.locations, c.options)), c.want);
        // A successful internal list clears the record; the external part
        // leaves the bad row's code behind.
        if (!(c.locations & 0xC)) {
            EXPECT_EQ(BLIBCErrGet(), 0);
        }
    }

    // Sizes come from the file system.
    VOL_INFO *list = BRENVolumeMountVolInfoEnum(0, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cbTotal, 4ull << 20);
    EXPECT_GT(list->cbAvail, 0u);
    EXPECT_STREQ(list->szDevPath, "/dev/md1");
    BRENVolumeInfoListFree(list);

    // The builder appends to the caller's list.
    int mask = VOLTAB_LOC_ESATA;
    const VOLTAB_FILTER filter{BRENVolumeTableLocationFilter, &mask};
    VOLTAB_ROW *rows = nullptr;
    ASSERT_EQ(BRENVolumeTableEnum(&rows, &filter), 0);
    VOL_INFO *head = BRENVolumeMountVolAllEnum(0, 4, 0);
    ASSERT_EQ(BRENVolumeInfoListBuild(&head, rows, 0, 0), 0);
    EXPECT_EQ(Flatten(head), (std::vector<V>{usb1, usb3, sata1}));
    BRENVolumeTableRowListFree(rows);
    EXPECT_EQ(BRENVolumeInfoListBuild(nullptr, nullptr, 0, 0), -1);
}

SANDBOX_TEST(VolumeLists, PathWithoutVolumePrefixFailsItsPart) {
    ASSERT_EQ(mkdir("/run/brenstorage", 0755), 0);
    const V v1{"/volume1", 1, VOL_KIND_INTERNAL, VOLTAB_CNR_INTERNAL, 0, 0, -1};
    const V usb1{"/volumeUSB1/usbshare1", 1, VOL_KIND_USB, VOLTAB_CNR_OTHER, 0, 0, -1};

    // "/volume3x" has a volume root for its attribute but is no volume path:
    // the internal part fails, the external part is still returned.
    std::ofstream("/run/brenstorage/volumetab") << "/dev/md1 /volume1 normal none loc-internal cnr-internal\n"
                                                   "/dev/md3 /volume3x normal none loc-internal cnr-internal\n"
                                                   "/dev/sdq1 /volumeUSB1/usbshare1 normal none loc-usb cnr-usb\n";
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENVolumeMountVolInfoEnum(0, 0), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0x8300);
    EXPECT_EQ(Flatten(BRENVolumeMountVolAllEnum(0, 0xF, 0)), std::vector<V>{usb1});

    // An internal row off the volumes has no attribute to read and is left
    // out; an external one fails the external part only.
    std::ofstream("/run/brenstorage/volumetab") << "/dev/md1 /volume1 normal none loc-internal cnr-internal\n"
                                                   "/dev/md2 /mnt/odd normal none loc-internal cnr-internal\n"
                                                   "/dev/sdq2 /media/usb normal none loc-usb cnr-usb\n"
                                                   "/dev/sdq1 /volumeUSB1/usbshare1 normal none loc-usb cnr-usb\n";
    EXPECT_EQ(Flatten(BRENVolumeMountVolAllEnum(0, 0xF, 0)), std::vector<V>{v1});
}

SANDBOX_TEST(VolumeAttribute, ValuesOfTheExtendedAttribute) {
    SetupVolumes();
    ASSERT_EQ(mkdir("/volume1/share", 0755), 0);
    ASSERT_EQ(setxattr("/volume1", "user.bren.vol.attr", "12junk", 7, 0), 0);
    struct Case {
        const char *path;
        int rc;
        int attr;
    };
    const Case cases[] = {
        {"/volume6/share/file", 0, 2},      // "2" and its terminator
        {"/volume7", -1, 1},                // one byte: nothing left to read
        {"/volume8", 0, 1},                 // empty value
        {"/volume2", 0, 1},                 // no attribute
        {"/volume1/share", 0, 12},
        {"/volumeX1/a", 0, 1},
        {"/volume5/missing", 0, 1},         // no such path: logged, not an error
        {"/volumeUSB1/usbshare1/x", 0, 1},  // not internal: not looked at
        {"/tmp/x", -1, -7},
    };
    for (const auto &c : cases) {
        int attr = -7;
        EXPECT_EQ(BRENVolumeAttributeGet(c.path, &attr), c.rc) << c.path;
        EXPECT_EQ(attr, c.attr) << c.path;
    }
    int attr;
    EXPECT_EQ(BRENVolumeAttributeGet(nullptr, &attr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

namespace {

void GlusterSetup(Root &root, const char *dualHead, const char *role) {
    root.File("/etc.defaults/breninfo.conf", std::string("support_dual_head=") + dualHead + "\n");
    root.File("/etc/breninfo.conf", "join_vks_cms=yes\n");
    root.File("/var/packages/GlusterfsMgmt/etc/brengluster.conf", std::string("role=") + role + "\ngluster_id=g1\n");
    root.File("/run/brenstorage/volumetab",
              "/dev/md1 /volume1 normal none loc-internal cnr-internal\n"
              "/dev/md2 /volume2 normal none loc-internal cnr-internal\n"
              "/dev/md4 /volumeX1 normal none loc-eunit cnr-eunit\n"
              "/dev/sdq1 /volumeUSB1/usbshare1 normal none loc-usb cnr-usb\n");
    root.Directory("/volume1/@brick1");
    root.Directory("/volume2/share");
    root.Directory("/volume2/brick");  // no "@": not a brick
    root.File("/volumeX1/vol@brick", "");
    root.Directory("/volumeUSB1/usbshare1/@brick");
}

std::vector<std::string> Mounts(VOL_INFO *list) {
    std::vector<std::string> out;
    for (const V &v : Flatten(list)) out.push_back(v.mount);
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

SANDBOX_TEST(VolumeGluster, BricksOnASingleHeadModel, [](Root &root) { GlusterSetup(root, "no", "3"); }) {
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volume1"), 1);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volume1/share/x"), 1);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volume2"), 0);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volumeX1"), 0);  // expansion units only on two heads
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volumeUSB1/usbshare1"), 0);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/tmp"), -1);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs(nullptr), -1);
    EXPECT_EQ(Mounts(BRENVolumeMountVolAllEnum(0, 0xF, 0)), (Names{"/volumeX1", "/volume2", "/volumeUSB1/usbshare1"}));
    EXPECT_EQ(Mounts(BRENVolumeMountVolAllEnum(0, 0xF, VOL_OPT_KEEP_GLUSTER)),
              (Names{"/volume1", "/volumeX1", "/volume2", "/volumeUSB1/usbshare1"}));
}

SANDBOX_TEST(VolumeGluster, BricksOnATwoHeadModel, [](Root &root) { GlusterSetup(root, "yes", "1"); }) {
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volume1"), 1);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volumeX1"), 1);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volumeUSB1/usbshare1"), 0);
    EXPECT_EQ(Mounts(BRENVolumeMountVolAllEnum(0, 3, 0)), (Names{"/volume2"}));
}

SANDBOX_TEST(VolumeGluster, NotAStorageNode, [](Root &root) { GlusterSetup(root, "yes", "2"); }) {
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volume1"), 0);
    EXPECT_EQ(BRENVolumeIsUsedByGlusterfs("/volumeX1"), 0);
    EXPECT_EQ(Mounts(BRENVolumeMountVolAllEnum(0, 3, 0)), (Names{"/volume1", "/volumeX1", "/volume2"}));
}

// A path of no volume kind is told in the log, with the path.
SANDBOX_TEST(VolumePathParse, RefusedPathIsLogged, [](Root &) {},
             [](const bren::sandbox::RunResult &r, Root &) {
                 EXPECT_TRUE(r.HasLog("NOT supported volume path: /volume1a")) << r.Describe();
                 EXPECT_TRUE(r.HasLog("NOT supported volume path: /vol1")) << r.Describe();
                 EXPECT_FALSE(r.HasLogContaining("/volume2")) << r.Describe();
             }) {
    int number = 0, kind = 0;
    EXPECT_EQ(BRENVolumePathParse("/volume1a", &number, &kind), 0);
    EXPECT_EQ(BRENVolumePathParse("/vol1", &number, &kind), 0);
    EXPECT_EQ(BRENVolumePathParse("/volume2", &number, &kind), 1);
}
