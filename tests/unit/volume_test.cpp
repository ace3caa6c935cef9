#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error.h"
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
        {"/volume", 0, 0, 0},  // no number: no volume
        {"/volume/share", 0, 0, 0},
        {"/volumeX3", 1, 3, VOL_KIND_EUNIT},
        {"/volumeX3/x", 1, 3, VOL_KIND_EUNIT},
        {"/volumeX", 0, 0, 0},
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
