// The directory checksum list and its sampler, inside a sandbox root: the
// check writes "/tmp/cksum.tmp" and runs "/usr/bin/cksum -o 3" (the harness's
// stand-in prints the POSIX CRC).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../lib/core/lib/cksum/cksum_internal.h"
#include "../support/test_util.h"
#include "core/cksum.h"
#include "sandbox.h"

using namespace bren::sandbox;
using bren::test::ReadAll;

namespace {

void WriteFile(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

// What the release tools write for dir/file: the cksum line with the name the
// list gives, a blank, the sample position and the sample value.
struct Line {
    std::string crc, size, name;
    int64_t position = 0, value = 0;
    std::string Text() const {
        return crc + " " + size + " " + name + " " + std::to_string(position) + " " + std::to_string(value) + "\n";
    }
};

Line MakeLine(const std::string &dir, const std::string &name) {
    const std::string path = dir + "/" + name;
    Line line;
    line.name = name;
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    if (S_ISFIFO(st.st_mode) || S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
        line.crc = line.size = "0";
    } else if (S_ISLNK(st.st_mode)) {
        line.crc = "0";
        line.size = std::to_string(st.st_size);
    } else {
        FILE *p = popen(("/usr/bin/cksum -o 3 '" + path + "'").c_str(), "r");
        char crc[32] = {}, size[32] = {};
        EXPECT_TRUE(p && fscanf(p, "%31s %31s", crc, size) == 2) << path;
        if (p) pclose(p);
        line.crc = crc;
        line.size = size;
    }
    int64_t offset = -1, size = 0;
    EXPECT_EQ(BLIBCFileStatSize(path.c_str(), &offset, &line.value, &size), 0) << path;
    line.position = size + offset;
    return line;
}

std::string Trailer(const std::vector<Line> &lines, int64_t dSize = 0, int64_t dPos = 0, int64_t dValue = 0,
                    const char *lead = "#") {
    int64_t size = 0, pos = 0, value = 0;
    for (const Line &l : lines) {
        size += std::stoll(l.size);
        pos += l.position;
        value += l.value;
    }
    return std::string(lead) + "Brencksum " + std::to_string(size + dSize) + " " + std::to_string(pos + dPos) + " " +
           std::to_string(value + dValue) + "\n";
}

std::string Join(const std::vector<Line> &lines) {
    std::string text;
    for (const Line &l : lines) text += l.Text();
    return text;
}

// A directory of release files of every kind the list describes.
const char kDir[] = "/rel";

void MakeReleaseDir(const std::string &dir) {
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    WriteFile(dir + "/zImage", "kernel image bytes\n");
    std::string big;
    for (int i = 0; i < 5000; ++i) big += static_cast<char>(i * 7);
    WriteFile(dir + "/rd.gz", big);
    WriteFile(dir + "/empty", "");
    ASSERT_EQ(symlink("zImage", (dir + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
}

}  // namespace

SANDBOX_TEST(CksumSample, FixedValuesAndOffsets, [](Root &root) {
    root.Device("/dev/test-blk", S_IFBLK, 7, 0);
    root.Device("/dev/test-chr", S_IFCHR, 1, 3);
    root.Fifo("/s/fifo");
    root.File("/s/empty", "");
    root.File("/s/ten", "0123456789");
    root.File("/s/six", "012345");
    root.File("/s/two", "\x05\xff");
    root.File("/s/three", "abc");
    root.Symlink("/s/link", "abcdef");
    root.Directory("/s/dir");
}) {
    struct Case {
        const char *path;
        int64_t offsetIn;
        int code;
        int64_t size, offset, value;
    } cases[] = {
        // Devices and FIFOs: a fixed triple, whatever position is asked for.
        {"/dev/test-blk", 5, 0, 0, 117, 2552},
        {"/dev/test-blk", -1, 0, 0, 117, 2552},
        {"/dev/test-chr", 99, 0, 0, 130, 1814},
        {"/s/fifo", -1, 0, 0, 51, 1824},
        {"/s/empty", 40, 0, 0, 0, 2767},
        // A symlink is not followed: its own size, the offset as the value.
        {"/s/link", 6 + 2, 0, 6, 2, 2},
        // A recorded position is size + offset.
        {"/s/ten", 10 + 2, 0, 10, 2, '2' + '3' + '4' + '5'},
        // Fewer than four bytes after the offset: four bytes back.
        {"/s/ten", 10 + 8, 0, 10, 4, '4' + '5' + '6' + '7'},
        {"/s/ten", 10 + 3, 0, 10, 3, '3' + '4' + '5' + '6'},
        // At 3 or below, back to the last four bytes instead.
        {"/s/six", 6 + 3, 0, 6, 2, '2' + '3' + '4' + '5'},
        {"/s/six", 6 + 4, 0, 6, 0, '0' + '1' + '2' + '3'},
        // Shorter than four bytes: the whole file from 0, bytes unsigned.
        {"/s/two", -1, 0, 2, 0, 0x05 + 0xff},
        {"/s/three", 3 + 1, 0, 3, 0, 'a' + 'b' + 'c'},
        // The file grew after its line was written.
        {"/s/ten", 5, 0x3200, 0, 0, 0},
        {"/s/missing", 0, 0x2700, 0, 0, 0},
        {"/s/dir", 4096, 0x0A00, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " @" + std::to_string(c.offsetIn));
        int64_t offset = c.offsetIn, value = -7, size = -7;
        ASSERT_EQ(BLIBCFileStatSize(c.path, &offset, &value, &size), c.code);
        if (c.code != 0) continue;
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(value, c.value);
    }

    // A random offset always leaves four bytes to read, and the writer's
    // position gives the same sample back.
    for (int i = 0; i < 50; ++i) {
        int64_t offset = -1, value = 0, size = 0;
        ASSERT_EQ(BLIBCFileStatSize("/s/ten", &offset, &value, &size), 0);
        ASSERT_GE(offset, 0);
        ASSERT_LE(offset + 4, 10);
        int64_t again = size + offset, value2 = 0, size2 = 0;
        ASSERT_EQ(BLIBCFileStatSize("/s/ten", &again, &value2, &size2), 0);
        EXPECT_EQ(again, offset);
        EXPECT_EQ(value2, value);
    }
    int64_t offset = 0, value = 0;
    EXPECT_EQ(BLIBCFileStatSize("/s/ten", &offset, &value, nullptr), 0x0D00);
}

SANDBOX_TEST(CksumCheck, ListVariants) {
    MakeReleaseDir(kDir);
    MakeReleaseDir("/rel2");
    WriteFile("/outside", "not a release file\n");
    std::vector<Line> good;
    for (const char *name : {"zImage", "rd.gz", "empty", "link", "fifo"}) good.push_back(MakeLine(kDir, name));
    auto changed = [&](int index, std::function<void(Line &)> edit) {
        std::vector<Line> lines = good;
        edit(lines[index]);
        return Join(lines);
    };
    Line outsideLine = MakeLine("/", "outside");
    outsideLine.name = "../outside";
    Line siblingLine = MakeLine("/rel2", "zImage");
    siblingLine.name = "../rel2/zImage";
    ASSERT_EQ(symlink("/outside", (std::string(kDir) + "/escape").c_str()), 0);
    Line escapeLine = MakeLine("/", "outside");
    escapeLine.name = "escape";
    std::string noNewline = Join(good);
    noNewline.pop_back();

    struct Case {
        const char *what;
        std::string list;
        int trailerRequired;
        int code;
    } cases[] = {
        {"every kind of entry, no trailer", Join(good), 0, 0},
        {"no trailer where one is required", Join(good), 1, 0x3800},
        {"trailer", Join(good) + Trailer(good), 1, 0},
        {"trailer after blanks, lines after it unread", Join(good) + Trailer(good, 0, 0, 0, "#  ") + "\ngarbage\n", 1, 0},
        {"trailer sizes off by one", Join(good) + Trailer(good, 1, 0, 0), 0, 0x3800},
        {"trailer positions off by one", Join(good) + Trailer(good, 0, -1, 0), 0, 0x3800},
        {"trailer values off by one", Join(good) + Trailer(good, 0, 0, 1), 0, 0x3800},
        {"trailer with a wrong tag", Join(good) + "#BrenCksum 0 0 0\n", 0, 0x3800},
        {"trailer that ends early", Join(good) + "#Brencksum 1 2\n", 0, 0x3800},
        {"only a trailer", "#Brencksum 0 0 0\n", 0, 0x3800},
        {"a comment line", "# release list\n" + Join(good), 0, 0x3800},
        {"an empty line", good[0].Text() + "\n" + good[1].Text(), 0, 0x3800},
        {"an empty list", "", 0, 0x3800},
        {"last entry without its newline", noNewline, 0, 0},
        {"last entry without its newline, trailer required", noNewline, 1, 0x3800},
        {"a line without its sample value", good[0].crc + " " + good[0].size + " zImage 5\n", 0, 0x3800},
        {"CRC changed", changed(0, [](Line &l) { l.crc = std::to_string(std::stoull(l.crc) ^ 1); }), 0, 0x3800},
        {"size changed", changed(1, [](Line &l) { l.size = std::to_string(std::stoll(l.size) + 1); }), 0, 0x3800},
        {"sample value changed", changed(1, [](Line &l) { l.value += 1; }), 0, 0x3800},
        {"the file grew", changed(1, [](Line &l) { l.position = 3; }), 0, 0x3200},
        {"negative sample position", changed(1, [](Line &l) { l.position = -1; }), 0, 0x3800},
        {"device entry needs zero fields", changed(4, [](Line &l) { l.size = "1"; }), 0, 0x3800},
        {"symlink entry needs its own size", changed(3, [](Line &l) { l.size = "19"; }), 0, 0x3800},
        // Its path does not resolve: the containment check fails first.
        {"a listed file missing", changed(2, [](Line &l) { l.name = "gone"; }), 0, 0x3800},
        {"an entry through ..", good[0].Text() + outsideLine.Text(), 0, 0x3800},
        {"a sibling directory sharing the prefix", good[0].Text() + siblingLine.Text(), 0, 0x3800},
        {"a symlink leading outside", good[0].Text() + escapeLine.Text(), 0, 0x3800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(std::string(kDir) + "/checksum.bren", c.list);
        EXPECT_EQ(BLIBCCksumCheckDir(kDir, c.trailerRequired), c.code) << c.list;
        if (!c.trailerRequired) {
            EXPECT_EQ(BLIBCCksumCheck(kDir), c.code);
        }
    }

    // The sampled file really grew: the position no longer fits.
    WriteFile(std::string(kDir) + "/checksum.bren", Join(good));
    WriteFile(std::string(kDir) + "/zImage", "kernel image bytes, and more of them\n");
    EXPECT_EQ(BLIBCCksumCheck(kDir), 0x3200);

    EXPECT_EQ(BLIBCCksumCheck("/rel2"), 0x0900) << "no list";
    EXPECT_EQ(BLIBCCksumCheck(nullptr), 0x3100);
    EXPECT_EQ(BLIBCCksumCheck(""), 0x3100);
}

// The whole file system as the directory: "/" is the one directory whose
// entries do not begin with "<dir>/".
SANDBOX_TEST(CksumCheck, RootDirectory) {
    WriteFile("/zImage", "kernel\n");
    WriteFile("/checksum.bren", MakeLine("/", "zImage").Text());
    EXPECT_EQ(BLIBCCksumCheck("/"), 0);
}

// The list's path and each entry's path hold at most 255 characters.
SANDBOX_TEST(CksumCheck, PathsOfAtMost255Characters)
{
    struct Case {
        size_t dirLength;
        std::string name;
        int code;
    } cases[] = {
        // "/checksum.bren" adds 14 characters to the directory.
        {241, "zImage", 0},
        {242, "zImage", 0x0900},
        // The entry's path: the directory, "/" and the name.
        {241, std::string(13, 'e'), 0},
        {241, std::string(14, 'e'), 0x3800},
    };
    for (const Case &c : cases) {
        const std::string dir = "/" + std::string(c.dirLength - 1, 'd');
        SCOPED_TRACE(std::to_string(dir.size()) + " + " + c.name);
        mkdir(dir.c_str(), 0755);
        WriteFile(dir + "/" + c.name, "kernel\n");
        WriteFile(dir + "/checksum.bren", MakeLine(dir, c.name).Text());
        EXPECT_EQ(BLIBCCksumCheckDir(dir.c_str(), 0), c.code);
    }
}

// A checksum of 15 characters, the most a list line holds.
SANDBOX_TEST(CksumCheck, ChecksumOf15Characters, [](Root &root) {
    StandInAnswer tool;
    tool.stdoutText = "123456789012345 19 /rel/zImage\n";
    root.StandIn("/usr/bin/cksum", tool);
})
{
    MakeReleaseDir(kDir);
    const Line line = MakeLine(kDir, "zImage");
    ASSERT_EQ(line.crc, "123456789012345");
    WriteFile(std::string(kDir) + "/checksum.bren", line.Text());
    EXPECT_EQ(BLIBCCksumCheck(kDir), 0);
}

SANDBOX_TEST(CksumCheck, ToolFailing, [](Root &root) { StandInAnswer failing;
    failing.exitStatus = 1;
    root.StandIn("/usr/bin/cksum", failing); }) {
    MakeReleaseDir(kDir);
    // Lines for entries that do not need the tool still pass...
    WriteFile(std::string(kDir) + "/checksum.bren", "0 0 fifo 51 1824\n");
    EXPECT_EQ(BLIBCCksumCheck(kDir), 0);
    // ...and a regular file fails with the tool.
    WriteFile(std::string(kDir) + "/checksum.bren", "0 0 fifo 51 1824\n1 2 zImage 19 0\n");
    EXPECT_EQ(BLIBCCksumCheck(kDir), 0x8100);
}

namespace {

// A list stream whose reads fail once the first line has been read.
struct FailingList {
    std::string text;
    size_t pos = 0;
    size_t failAfter;
};

ssize_t FailingRead(void *cookie, char *buf, size_t size) {
    auto *s = static_cast<FailingList *>(cookie);
    if (s->pos >= s->text.size() && s->failAfter >= s->text.size()) return 0;
    if (s->pos >= s->failAfter) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min(size, s->failAfter - s->pos);
    std::memcpy(buf, s->text.data() + s->pos, n);
    s->pos += n;
    return static_cast<ssize_t>(n);
}

int CheckThroughStream(const std::string &text, size_t failAfter) {
    FailingList state{text, 0, failAfter};
    cookie_io_functions_t io = {FailingRead, nullptr, nullptr, nullptr};
    FILE *fp = fopencookie(&state, "r", io);
    EXPECT_NE(fp, nullptr);
    setvbuf(fp, nullptr, _IONBF, 0);
    int code = bren::cksum::CheckListStream(fp, kDir, 0);
    fclose(fp);
    return code;
}

}  // namespace

SANDBOX_TEST(CksumCheck, ReadErrorAfterTheFirstEntryFails) {
    MakeReleaseDir(kDir);
    std::string first = MakeLine(kDir, "zImage").Text();
    std::string text = first + MakeLine(kDir, "rd.gz").Text();
    EXPECT_EQ(CheckThroughStream(text, text.size()), 0);
    EXPECT_EQ(CheckThroughStream(text, first.size()), 0x3800);
    EXPECT_EQ(CheckThroughStream(text, first.size() + 4), 0x3800);
    EXPECT_EQ(CheckThroughStream(text, 0), 0x3800);
}

SANDBOX_TEST(CksumCheck, PlantedTemporaryFileIsNeitherFollowedNorTrusted, [](Root &root) {
    root.File("/etc/victim", "precious\n");
    root.Symlink("/tmp/cksum.tmp", "/etc/victim");
}) {
    MakeReleaseDir(kDir);
    WriteFile(std::string(kDir) + "/checksum.bren", MakeLine(kDir, "zImage").Text());
    EXPECT_EQ(BLIBCCksumCheck(kDir), 0);
    EXPECT_EQ(ReadAll("/etc/victim"), "precious\n");
    struct stat st;
    ASSERT_EQ(lstat("/tmp/cksum.tmp", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The file is left in place, holding the tool's line for the entry.
    EXPECT_EQ(ReadAll("/tmp/cksum.tmp").find(MakeLine(kDir, "zImage").crc + " 19 "), 0u);
}

SANDBOX_TEST(CksumTmpMatch, FirstTwoFieldsOfTheFirstLine) {
    EXPECT_EQ(BLIBCCksumTmpMatch("1", "2"), 0x0900) << "no file";
    struct Case {
        const char *content;
        int code;
        const char *cksum = "123";
        const char *size = "45";
    } cases[] = {
        {"123 45 /rel/zImage\n", 0},
        {"  123\t45\n", 0},
        {"123 45", 0},
        {"123 46 /rel/zImage\n", 0x3800},
        {"1234 45\n", 0x3800},
        {"123\n", 0x3800},
        {"", 0x3800},
        {"\n123 45\n", 0x3800},
        // Fields of up to 15 characters; the 16th begins the next field.
        {"123456789012345 123456789012345\n", 0, "123456789012345", "123456789012345"},
        {"123 1234567890123456\n", 0x3800, "123", "1234567890123456"},
        {"1234567890123456 45\n", 0, "123456789012345", "6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        WriteFile("/tmp/cksum.tmp", c.content);
        EXPECT_EQ(BLIBCCksumTmpMatch(c.cksum, c.size), c.code);
    }
    // A file that someone else left there is not ours to trust.
    WriteFile("/tmp/cksum.tmp", "123 45\n");
    ASSERT_EQ(chown("/tmp/cksum.tmp", 1000, 1000), 0);
    EXPECT_EQ(BLIBCCksumTmpMatch("123", "45"), 0x0900);
    ASSERT_EQ(unlink("/tmp/cksum.tmp"), 0);
    ASSERT_EQ(symlink("/rel/x", "/tmp/cksum.tmp"), 0);
    EXPECT_EQ(BLIBCCksumTmpMatch("123", "45"), 0x0900);
}
