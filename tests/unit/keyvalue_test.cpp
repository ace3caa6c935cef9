/*
 * Drives the key=value and section functions over small files and checks the result, the last
 * error code and the bytes left on disk. Most tests walk a table: each row writes the file anew,
 * makes the call and compares. The fixture gives every test a scratch directory, HashOwner carries
 * pairs into and out of the C hash, and InChild runs the cases that need their own mounts or
 * another user in a forked process. The last error is state shared by all calls, so tests that
 * expect 0 clear it first. Several checks need root, since they change file owners or mount.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "core/error.h"
#include "core/file.h"
#include "core/hash.h"
#include "core/list.h"

namespace fs = std::filesystem;

namespace {

using Pairs = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

// Gives each test an empty directory named after it, with "conf" as the usual file. Nothing is
// removed at the end, so the files of a failed test can still be looked at until its next run.
class KeyValue : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(BREN_TEST_BINARY_DIR) / "keyvalue.d" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run would upset the checks that list the directory, so it is
        // wiped before it is made.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "conf").string();
    }

    // Replaces the whole content; an empty path means file_. Binary mode keeps line ends as given,
    // which the "\r\n" row relies on.
    void Write(const std::string &content, const std::string &path = "") const {
        std::ofstream(path.empty() ? file_ : path, std::ios::binary) << content;
    }
    // Returns the exact bytes. A missing file reads as an empty string, so absence has to be
    // checked in another way.
    std::string Read(const std::string &path = "") const {
        std::ifstream in(path.empty() ? file_ : path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Every name in the scratch directory: a temporary file left behind
    // shows up here.
    Strings Names() const {
        Strings out;
        for (const auto &e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets callers compare with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Set by SetUp for each test; file_ is the path of "conf" inside dir_.
    fs::path dir_;
    std::string file_;
};

// Owns one SzHash for the length of a scope, so the hash is freed even when an ASSERT leaves the
// test early.
struct HashOwner {
    explicit HashOwner(const Pairs &pairs = {}) : p(BLIBCSzHashAlloc(0)) {
        for (const auto &[k, v] : pairs) BLIBCSzHashSetValue(&p, k.c_str(), v.c_str());
    }
    ~HashOwner() { BLIBCSzHashFree(p); }
    // Slots without a key are empty and skipped. Copying into a sorted map makes comparisons
    // independent of the slot order.
    Pairs Get() const {
        Pairs out;
        for (int i = 0; i < p->nSlot; ++i) {
            if (p->rgSlot[i].szKey) out[p->rgSlot[i].szKey] = p->rgSlot[i].szValue;
        }
        return out;
    }
    // Open to the tests because the functions take it both ways: p for reading, &p where the call
    // may replace the hash.
    SzHash *p;
};

// Runs body in a child process with a private mount namespace (and, with
// uid set, under that user id), so mounts and credentials never reach the
// host or the test process.  The child's failures fail the test.
template <typename F>
void InChild(F body, uid_t uid = 0) {
    // The fork keeps every change of namespace or user id out of the test process. Exit status 77
    // is reserved for "cannot set up here", 1 for failed checks and 0 for success.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A new mount namespace still shares mount events with the old one where the mounts are
        // shared. Making the whole tree private stops the body's mounts from spreading back.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(77);
        }
        // This comes after the namespace work, which needs root. Setting the real, effective and
        // saved ids together leaves no way back to root.
        if (uid != 0 && ::setresuid(uid, uid, uid) != 0) ::_exit(77);
        // The body's failures are recorded only in the child's copy of the test state, so they
        // have to travel back as the exit status.
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status to read and fails the test here.
    ASSERT_TRUE(WIFEXITED(status));
    // The skip returns from this helper only; the caller's lines after InChild still run.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see above)";
}

}  // namespace

TEST_F(KeyValue, GetKeyValueReadsOnePairLine) {
    // The result is the value's length with its terminator, so "1" gives 2 and the seven
    // characters of "  a b  " give 8. Quotes lose one layer only. Flag 1 picks the last occurrence
    // instead of the first.
    struct Case {
        const char *content;
        const char *key;
        int flags;
        int result;
        const char *value;
        int code;
    };
    // An empty value and a missing key look alike: 0 with code 0x2000. The result decides, not the
    // buffer: "a=22" followed by "a=" with flag 1 returns 0 although "22" is left in the buffer. A
    // comment sign counts only in the first column, so "  #a=1" holds the key "#a".
    const Case cases[] = {
        {"a=1\n", "a", 0, 2, "1", 0},
        {"key=\n", "key", 0, 0, "", 0x2000},
        {"key=   \n", "key", 0, 0, "", 0x2000},
        {"k = \"  a b  \" \n", "k", 0, 8, "  a b  ", 0},
        {"k=\"\"x\"\"\n", "k", 0, 4, "\"x\"", 0},
        {"a=1\na=2\n", "a", 0, 2, "1", 0},
        {"a=1\na=2\n", "a", 1, 2, "2", 0},
        {"a=1\na=2\n", "a", 0x100, 2, "1", 0},
        // An empty occurrence before the last one still lets the last be
        // copied.
        {"a=\na=22\n", "a", 1, 3, "22", 0},
        {"a=22\na=\n", "a", 1, 0, "22", 0x2000},
        {"  #a=1\n", "#a", 0, 2, "1", 0},
        {"#a=1\n", "#a", 0, 0, "", 0x2000},
        {";a=1\n", ";a", 0, 0, "", 0x2000},
        {"#a=1\na=2\n", "a", 0, 2, "2", 0},
        {"=k=v\n", "k", 0, 2, "v", 0},
        {"\"q\" = \"x\"\n", "q", 0, 2, "x", 0},
        {"a = b = c\n", "a", 0, 6, "b = c", 0},
        {"A=1\n", "a", 0, 0, "", 0x2000},
        {"ab=1\n", "a", 0, 0, "", 0x2000},
        {"a\n", "a", 0, 0, "", 0x2000},
        {"x=0\na=1", "a", 0, 2, "1", 0},
        {"a=1\r\n", "a", 0, 2, "1", 0},
        {"[s]\na=1\n[t]\na=2\n", "a", 1, 2, "2", 0},
        {"", "a", 0, 0, "", 0x2000},
    };
    for (const auto &c : cases) {
        Write(c.content);
        // Starts empty, so rows without a match also prove that nothing was written.
        char buf[32] = "";
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), c.key, buf, sizeof buf, c.flags), c.result)
            << c.content << " / " << c.key;
        EXPECT_STREQ(buf, c.value) << c.content;
        EXPECT_EQ(BLIBCErrGet(), c.code) << c.content;
    }
}

TEST_F(KeyValue, GetKeyValueBuffersAndErrors) {
    Write("a=0123456789\n");
    char buf[16];
    // Ten bytes are "untouched" and its terminator. The value needs 11, so size 10 must fail
    // without a partial copy and size 11 must just fit.
    std::memcpy(buf, "untouched", 10);
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), "a", buf, 10, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0100);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), "a", buf, 11, 0), 11);
    EXPECT_STREQ(buf, "0123456789");
    // Measuring only.
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), "a", nullptr, 0, 0), 11);

    // A null buffer is accepted only with size 0, where the call measures; with any room claimed
    // it is a bad argument.
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), "a", nullptr, 4, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), "a", buf, 16, -1), -1);
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), nullptr, buf, 16, 0), -1);
    EXPECT_EQ(BLIBCFileGetKeyValue((dir_ / "absent").c_str(), "a", buf, 16, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    // A directory opens but cannot be read: a failure, not an absent key.
    EXPECT_EQ(BLIBCFileGetKeyValue(dir_.c_str(), "a", buf, 16, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0A00);

    // A line longer than any fixed buffer.
    Write("x=" + std::string(10000, 'y') + "\nlong=ok\n");
    // The long line has to be consumed whole; if only a part were taken, its rest would be read as
    // a line of its own.
    EXPECT_EQ(BLIBCFileGetKeyValue(file_.c_str(), "long", buf, 16, 0), 3);
    EXPECT_STREQ(buf, "ok");
}

TEST_F(KeyValue, CheckKeyValueIgnoresCase) {
    Write("a=Yes\nempty=\n");
    EXPECT_EQ(BLIBCFileCheckKeyValue(file_.c_str(), "a", "yes", 0), 1);
    EXPECT_EQ(BLIBCFileCheckKeyValue(file_.c_str(), "a", "no", 0), 0);
    // The last argument is the answer for a key that is missing or empty, so "empty" gives 7 even
    // when compared with "". A file that cannot be opened gives 0 instead.
    EXPECT_EQ(BLIBCFileCheckKeyValue(file_.c_str(), "b", "yes", 7), 7);
    EXPECT_EQ(BLIBCFileCheckKeyValue(file_.c_str(), "empty", "", 7), 7);
    EXPECT_EQ(BLIBCFileCheckKeyValue((dir_ / "absent").c_str(), "a", "yes", 7), 0);
    EXPECT_EQ(BLIBCFileCheckKeyValue(file_.c_str(), nullptr, "yes", 7), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(KeyValue, LineKeyMatch) {
    struct Case {
        const char *line;
        const char *key;
        int result;
    };
    const Case cases[] = {
        {"a=1\n", "a", 1},       {"#a=1", "#a", 0},  {"  #a=1", "#a", 1}, {"=a=1", "a", 1},
        {"a", "a", 0},           {"\"a\" = 1", "a", 1}, {" a =", "a", 1},  {"ab=1", "a", 0},
    };
    for (const auto &c : cases) {
        // The function takes a writable pointer, so it gets a copy and never the literal.
        std::string line = c.line;
        EXPECT_EQ(BLIBCFileLineKeyMatch(line.data(), c.key), c.result) << c.line;
    }
    EXPECT_EQ(BLIBCFileLineKeyMatch(nullptr, "a"), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(KeyValue, SetKeyValueRewritesTheFirstOccurrence) {
    // The first occurrence gets the new value and later ones are dropped: "a=1", "a=2" becomes the
    // single line "a=3". A key that is not found is appended, after a line feed if the last line
    // lacks one.
    struct Case {
        const char *before;
        const char *key;
        const char *value;
        const char *format;
        const char *after;
    };
    const Case cases[] = {
        {"a=1\na=2\n", "a", "3", nullptr, "a=3\n"},
        {"x=0\na=1\nb=2\na=4\n", "a", "3", nullptr, "x=0\na=3\nb=2\n"},
        // The key keeps its text as written before "=".
        {"  a = 1\nb=2\n", "a", "3", nullptr, "  a =3\nb=2\n"},
        {"\"a\"=1\n", "a", "3", nullptr, "\"a\"=3\n"},
        {"x=1", "y", "2", nullptr, "x=1\ny=2\n"},
        {"x=1\n", "y", "2", nullptr, "x=1\ny=2\n"},
        {"", "a", "1", nullptr, "a=1\n"},
        {"#a=1\n;a=2\n", "a", "3", nullptr, "#a=1\n;a=2\na=3\n"},
        {"  #a=1\n", "#a", "2", nullptr, "  #a=2\n"},
        {"[s]\nk=v\n", "k", "w", nullptr, "[s]\nk=w\n"},
        {"msg=old\n", "msg", "a b", "%s=\"%s\"\n", "msg=\"a b\"\n"},
    };
    for (const auto &c : cases) {
        Write(c.before);
        EXPECT_EQ(BLIBCFileSetKeyValue(file_.c_str(), c.key, c.value, c.format), 1) << c.before;
        EXPECT_EQ(Read(), c.after) << c.before;
        // A leftover temporary file would be a second name here.
        EXPECT_EQ(Names(), Strings{"conf"});
    }
}

TEST_F(KeyValue, SetKeyValueOnAMissingFileAndBadArguments) {
    // A new file follows the umask: 0666 without the bits of 027 is 0640.
    const mode_t oldMask = ::umask(027);
    EXPECT_EQ(BLIBCFileSetKeyValue(file_.c_str(), "a", "1", nullptr), 1);
    ::umask(oldMask);
    EXPECT_EQ(Read(), "a=1\n");
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms(0640));

    // The format is used with two strings, so "%d" or a third "%s" would read an argument of the
    // wrong type or one that was never passed. It must be refused before the file is touched.
    EXPECT_EQ(BLIBCFileSetKeyValue(file_.c_str(), "a", "2", "%s=%d\n"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCFileSetKeyValue(file_.c_str(), "a", "2", "%s=%s\n%s"), -1);
    // Exactly the two conversions of a pair line, no fewer.
    EXPECT_EQ(BLIBCFileSetKeyValue(file_.c_str(), "a", "2", "%s\n"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCFileSetKeyValue(nullptr, "a", "2", nullptr), -1);
    EXPECT_EQ(BLIBCFileSetKeyValue(file_.c_str(), "a", nullptr, nullptr), -1);
    // None of the refused calls above may have changed the file.
    EXPECT_EQ(Read(), "a=1\n");

    EXPECT_EQ(BLIBCFileSetKeyValue(dir_.c_str(), "a", "1", nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    EXPECT_EQ(BLIBCFileSetKeyValue((dir_ / "absent" / "conf").c_str(), "a", "1", nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
}

TEST_F(KeyValue, RewritesKeepOwnerAndMode) {
    Write("a=1\n");
    // Two different numbers, so swapped owner and group would show. The mode is set after this
    // because chown may clear the set-id bits.
    ASSERT_EQ(::chown(file_.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(file_.c_str(), 02640), 0);
    ASSERT_EQ(BLIBCFileSetKeyValue(file_.c_str(), "a", "2", nullptr), 1);
    // The second writer works on the result of the first, so the checks below cover both.
    HashOwner set(Pairs{{"b", "3"}});
    ASSERT_EQ(BLIBCFileSetKeys(file_.c_str(), set.p, nullptr, nullptr), 1);
    EXPECT_EQ(Read(), "a=2\nb=3\n");
    struct stat st;
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    // The wider mask includes the set-group-id bit, which 0777 would miss.
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(Names(), Strings{"conf"});
}

TEST_F(KeyValue, SetKeysReplacesDeletesAndAppends) {
    // setLeft and delLeft are what remains in the caller's hashes afterwards. A key replaced or
    // deleted in the file is taken out of its hash; a key that was appended, or not found for
    // deletion, stays.
    struct Case {
        const char *before;
        Pairs set;
        Pairs del;
        int result;
        const char *after;
        Pairs setLeft;
        Pairs delLeft;
    };
    // Unlike the single-key writer, this one changes the first occurrence and keeps later ones.
    // The result counts the changes: replacing "c" and deleting "b" gives 2, while "z", which the
    // file lacks, adds nothing.
    const Case cases[] = {
        {"a=1\na=2\n", {{"a", "3"}}, {}, 1, "a=3\na=2\n", {}, {}},
        // Keys are written trimmed.
        {"  a = 1\n", {{"a", "3"}}, {}, 1, "a=3\n", {}, {}},
        // A newline-less last line gets its line feed before the new pair.
        {"x=1", {{"y", "2"}}, {}, 1, "x=1\ny=2\n", {{"y", "2"}}, {}},
        {"x=1\n", {{"y", "2"}}, {}, 1, "x=1\ny=2\n", {{"y", "2"}}, {}},
        {"", {{"y", "2"}}, {}, 1, "y=2\n", {{"y", "2"}}, {}},
        // Comments are judged after trimming, unlike the readers.
        {"  #a=1\n;b=2\n", {{"#a", "9"}}, {}, 1, "  #a=1\n;b=2\n#a=9\n", {{"#a", "9"}}, {}},
        {"a=1\nb=2\nc=3", {{"c", "9"}}, {{"b", ""}, {"z", ""}}, 2, "a=1\nc=9\n", {}, {{"z", ""}}},
        {"novalue\n=k=v\n", {{"k", "x"}}, {}, 1, "novalue\nk=x\n", {}, {}},
        {"\"q\"=1\n", {{"q", "2"}}, {}, 1, "q=2\n", {}, {}},
    };
    for (const auto &c : cases) {
        Write(c.before);
        HashOwner set(c.set);
        HashOwner del(c.del);
        // Rows without deletions pass null, which covers the case of no delete hash at all.
        EXPECT_EQ(BLIBCFileSetKeys(file_.c_str(), set.p, c.del.empty() ? nullptr : del.p, nullptr), c.result)
            << c.before;
        EXPECT_EQ(Read(), c.after) << c.before;
        EXPECT_EQ(set.Get(), c.setLeft) << c.before;
        if (!c.del.empty()) {
            EXPECT_EQ(del.Get(), c.delLeft) << c.before;
        }
        EXPECT_EQ(Names(), Strings{"conf"});
    }

    HashOwner set(Pairs{{"m", "\"quoted\""}});
    // With the file gone, the call has to create it. The value is written as it is, so its own
    // quotes end up inside those of the format.
    fs::remove(file_);
    EXPECT_EQ(BLIBCFileSetKeys(file_.c_str(), set.p, nullptr, "%s=\"%s\"\n"), 1);
    EXPECT_EQ(Read(), "m=\"\"quoted\"\"\n");
    struct stat st;
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    EXPECT_EQ(BLIBCFileSetKeys(file_.c_str(), nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    // "%n" would make the formatter write to memory through a string pointer, so such a format is
    // refused.
    EXPECT_EQ(BLIBCFileSetKeys(file_.c_str(), set.p, nullptr, "%s %n\n"), -1);
    EXPECT_EQ(BLIBCFileSetKeys(dir_.c_str(), set.p, nullptr, nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
}

TEST_F(KeyValue, GetKeysWithSeparatorsAndWantedKeys) {
    Write("a=1\nb : 2\n#c=3\n c=4\na=5\nnosep\n=d=6\n\"e\" = \" x \"\n");
    struct Case {
        Strings wanted;
        const char *sep;
        Pairs pairs;
    };
    // Without wanted keys the last occurrence wins, so "a" is "5"; with them the first one does,
    // so "a" is "1". The result counts distinct keys: six lines hold pairs, but "a" appears twice,
    // which makes 5. The separators also decide what a pair is: "b : 2" is none when only "=" is
    // allowed.
    const Case cases[] = {
        {{}, "=:", {{"a", "5"}, {"b", "2"}, {"c", "4"}, {"d", "6"}, {"e", " x "}}},
        {{"a", "c"}, "=:", {{"a", "1"}, {"c", "4"}}},
        {{"zz"}, "=", {}},
        {{"b : 2"}, "=", {}},
        {{"b"}, ":", {{"b", "2"}}},
    };
    for (const auto &c : cases) {
        HashOwner h;
        SzList *wanted = BLIBCSzListAlloc(0);
        for (const auto &w : c.wanted) BLIBCSzListPush(&wanted, w.c_str());
        EXPECT_EQ(BLIBCFileGetKeys(file_.c_str(), c.wanted.empty() ? nullptr : wanted, &h.p, c.sep),
                  static_cast<int>(c.pairs.size()))
            << c.sep;
        EXPECT_EQ(h.Get(), c.pairs) << c.sep;
        // The caller's list of wanted keys is not consumed.
        EXPECT_EQ(wanted->nItem, static_cast<int>(c.wanted.size()));
        BLIBCSzListFree(wanted);
    }
    HashOwner h;
    EXPECT_EQ(BLIBCFileGetKeys((dir_ / "absent").c_str(), nullptr, &h.p, "="), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    EXPECT_EQ(BLIBCFileGetKeys(file_.c_str(), nullptr, &h.p, nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(KeyValue, GetPairStoresEveryPairLine) {
    Write("k=\n=v\n#c=1\n;d=2\n #c=1\na=1\na=2\nx\n q = \" v \" \n");
    HashOwner h;
    // Five lines are stored but "a" comes twice, so the count is 4. "=v" yields nothing, as no
    // separator is left once the leading one is skipped, while "k=" is kept with an empty value.
    EXPECT_EQ(BLIBCFileGetPair(file_.c_str(), &h.p), 4);
    EXPECT_EQ(h.Get(), (Pairs{{"k", ""}, {"#c", "1"}, {"a", "2"}, {"q", " v "}}));
    EXPECT_EQ(BLIBCFileGetPair((dir_ / "absent").c_str(), &h.p), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    EXPECT_EQ(BLIBCFileGetPair(file_.c_str(), nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(KeyValue, Sections) {
    // The header name is taken exactly, so "net" and " net " are two sections, and a second [net]
    // stands at the end to show which one is read.
    Write("top=0\n[net]\na=1\n#b=2\nnopair\n[ net ]\nc=3\n[other]  \nd=4\n[net]\ne=5\n");
    struct Case {
        const char *section;
        Pairs pairs;
    };
    const Case cases[] = {
        // Only the first [net]; comment signs are part of keys here.
        {"net", {{"a", "1"}, {"#b", "2"}}},
        {" net ", {{"c", "3"}}},
        {"other", {{"d", "4"}}},
        {"Net", {}},
        {"absent", {}},
    };
    for (const auto &c : cases) {
        HashOwner h;
        // An unknown section, or one in other letter case, is not an error here: it gives 0 pairs.
        EXPECT_EQ(BLIBCFileGetSection(file_.c_str(), c.section, &h.p), static_cast<int>(c.pairs.size())) << c.section;
        EXPECT_EQ(h.Get(), c.pairs) << c.section;
    }

    SzList *names = BLIBCSzListAlloc(0);
    // Names come in file order with repeats kept, so "net" is listed twice; "top=0" stands before
    // any header and adds nothing.
    EXPECT_EQ(BLIBCFileEnumSection(file_.c_str(), &names), 4);
    Strings got;
    for (int i = 0; i < names->nItem; ++i) got.emplace_back(BLIBCSzListGet(names, i));
    EXPECT_EQ(got, (Strings{"net", " net ", "other", "net"}));
    BLIBCSzListFree(names);

    char value[8];
    // Success is 0 here, not a length. A missing key and a missing section both give -1 and differ
    // only in the code, 0x2000 against 0x2200.
    EXPECT_EQ(BLIBCFileGetSectionValue(file_.c_str(), "other", "d", value, sizeof value), 0);
    EXPECT_STREQ(value, "4");
    EXPECT_EQ(BLIBCFileGetSectionValue(file_.c_str(), "net", "zz", value, sizeof value), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x2000);
    EXPECT_EQ(BLIBCFileGetSectionValue(file_.c_str(), "absent", "a", value, sizeof value), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x2200);
    EXPECT_EQ(BLIBCFileGetSectionValue(file_.c_str(), "net", "a", value, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCFileGetSectionValue(nullptr, "net", "a", value, 8), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    Write("[s]\nlong=123456789\n");
    // A short buffer cuts the value and still succeeds: four bytes hold "123" and the terminator.
    // BLIBCFileGetKeyValue refuses in the same case.
    EXPECT_EQ(BLIBCFileGetSectionValue(file_.c_str(), "s", "long", value, 4), 0);
    EXPECT_STREQ(value, "123");

    // Header lines are limited to 1023 characters with their line feed.
    SzList *l = BLIBCSzListAlloc(0);
    // 1020 letters, two brackets and the line feed make exactly 1023 characters; one letter more
    // must fail.
    Write("[" + std::string(1020, 'n') + "]\n");
    EXPECT_EQ(BLIBCFileEnumSection(file_.c_str(), &l), 1);
    Write("[" + std::string(1021, 'n') + "]\n");
    EXPECT_EQ(BLIBCFileEnumSection(file_.c_str(), &l), -1);
    EXPECT_EQ(BLIBCFileEnumSection((dir_ / "absent").c_str(), &l), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    BLIBCSzListFree(l);
}

TEST_F(KeyValue, SectionLines) {
    struct Case {
        const char *line;
        int isSection;
        const char *name;
        int matchesNet;
    };
    // A header starts in the first column and may be followed by blanks only. The name runs to the
    // last bracket, so "[a]b]" is named "a]b", and "[]" is a header with an empty name.
    const Case cases[] = {
        {"[net]", 1, "net", 1},
        {"[net]  \r\n", 1, "net", 1},
        {"[ net ]\n", 1, " net ", 0},
        {"[Net]\n", 1, "Net", 0},
        {"[network]\n", 1, "network", 0},
        {"[net]x\n", 0, nullptr, 0},
        {" [net]\n", 0, nullptr, 0},
        {"[net\n", 0, nullptr, 0},
        {"[]\n", 1, "", 0},
        {"[\n", 0, nullptr, 0},
        {"[a]b]\n", 1, "a]b", 0},
    };
    for (const auto &c : cases) {
        const int len = static_cast<int>(std::strlen(c.line));
        EXPECT_EQ(BLIBCFileIsSectionLine(c.line, len), c.isSection) << c.line;
        // The preset text is there so that an accepted line has to overwrite it.
        char name[16] = "unset";
        EXPECT_EQ(BLIBCFileSectionNameGet(c.line, len, name, sizeof name), c.isSection) << c.line;
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        }
        EXPECT_EQ(BLIBCFileMatchSection(c.line, len, "net"), c.matchesNet) << c.line;
    }
    // "net" needs four bytes and is refused in three, while "ne" just fits.
    char small[3];
    EXPECT_EQ(BLIBCFileSectionNameGet("[net]", 5, small, sizeof small), 0);
    EXPECT_EQ(BLIBCFileSectionNameGet("[ne]", 4, small, sizeof small), 1);
    EXPECT_STREQ(small, "ne");
    // Bad arguments give -1, so they stay apart from 0, a line that does not match.
    EXPECT_EQ(BLIBCFileMatchSection(nullptr, 0, "net"), -1);
    EXPECT_EQ(BLIBCFileMatchSection("[net]", 5, nullptr), -1);
}

TEST_F(KeyValue, CheckFormatAndLineMatch) {
    struct FormatCase {
        const char *format;
        int result;
    };
    // Accepted formats have two "%s" with "=" between them and a line feed at the end. "%%" is
    // allowed because it takes no argument, and null stands for the default format.
    const FormatCase formats[] = {
        {nullptr, 1},        {"%s=%s\n", 1},      {"%s=\"%s\"\n", 1}, {"%s = %s\n", 1},
        {"%s: %s\n", 0},     {"%s=%s", 0},        {"=%s%s\n", 0},     {"%s=%s\n%s", 0},
        {"%s=%d\n", 0},      {"%s=%s%n\n", 0},    {"%s=%s 100%%\n", 1},
    };
    for (const auto &c : formats) {
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(BLIBCFileCheckFormat(c.format), c.result) << (c.format ? c.format : "(null)");
        EXPECT_EQ(BLIBCErrGet(), c.result ? 0 : 0x4000);
    }

    struct MatchCase {
        const char *line;
        const char *pattern;
        int flags;
        int result;
    };
    // 0x2 tests the start, 0x4 the end of the first line, and 0 any place; 0x400 adds case
    // folding. That folding goes beyond ASCII: the two bytes C3 9F match "SS". The literal is
    // split after them because a following "e" would be read as part of the hex escape. Comment
    // lines match nothing, not even an empty pattern.
    const MatchCase matches[] = {
        {"abc.conf", "abc", 0x2, 1},        {"abc.conf", "conf", 0x2, 0},
        {"abc.conf", ".conf", 0x4, 1},      {"abc.conf\n", ".conf", 0x4, 1},
        {"abc.conf\nx", ".conf", 0x4, 1},   {"abc.conf", "abc", 0x4, 0},
        {"abc", "b", 0, 1},                 {"abc", "B", 0, 0},
        {"abc", "B", 0x400, 1},             {"ABC.conf", "abc", 0x400 | 0x2, 1},
        {"stra\xC3\x9F" "e", "STRASSE", 0x400, 1},
        {"#abc", "abc", 0, 0},              {";abc", "", 0, 0},
    };
    for (const auto &c : matches) {
        EXPECT_EQ(BLIBCFileLineMatch(c.line, c.pattern, c.flags), c.result) << c.line << " " << c.pattern;
    }
    EXPECT_EQ(BLIBCFileLineMatch("abc", "abc", -1), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(KeyValue, SetPairAndHash2File) {
    HashOwner h(Pairs{{"a", "1"}, {"b", "x y"}});
    Write("old=1\n");
    // This writer replaces the whole file, so "old" disappears, and success is 0 rather than 1.
    EXPECT_EQ(BLIBCFileSetPair(file_.c_str(), h.p, nullptr), 0);
    EXPECT_EQ(Read(), "a=1\nb=x y\n");
    EXPECT_EQ(BLIBCFileSetPair(file_.c_str(), h.p, "%s=\"%s\"\n"), 0);
    EXPECT_EQ(Read(), "a=\"1\"\nb=\"x y\"\n");
    // A refused format leaves the old content.
    EXPECT_EQ(BLIBCFileSetPair(file_.c_str(), h.p, "%s: %s\n"), -1);
    // BLIBCFileCheckFormat alone sets 0x4000 for this format; through the writer the caller sees
    // 0x0D00.
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(Read(), "a=\"1\"\nb=\"x y\"\n");
    EXPECT_EQ(BLIBCFileSetPair(file_.c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(BLIBCFileSetPair((dir_ / "absent" / "f").c_str(), h.p, nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);

    FILE *fp = std::fopen(file_.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(BLIBCSzHashFileHash2File(fp, "sec", h.p, nullptr), 0);
    // A null hash is allowed and writes just the header.
    EXPECT_EQ(BLIBCSzHashFileHash2File(fp, "empty", nullptr, nullptr), 0);
    EXPECT_EQ(BLIBCSzHashFileHash2File(fp, nullptr, h.p, "%s %s\n"), -1);
    // The content is read back by path, so the stream has to be closed first to flush it.
    std::fclose(fp);
    EXPECT_EQ(Read(), "[sec]\na=1\nb=x y\n[empty]\n");

    // Round trip through the readers.
    HashOwner back;
    EXPECT_EQ(BLIBCFileGetSection(file_.c_str(), "sec", &back.p), 2);
    EXPECT_EQ(back.Get(), h.Get());
}

TEST_F(KeyValue, WritersInAWorldWritableDirectoryRefuseLinksAndFifos) {
    // The same mode as /tmp: anyone may create names here, but only the owner of a file or of the
    // directory may remove them.
    ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
    const std::string victim = (dir_ / "victim").string();
    const std::string link = (dir_ / "link").string();
    const std::string fifo = (dir_ / "fifo").string();
    Write("secret=1\n", victim);
    fs::create_symlink(victim, link);
    // A link without a target shows whether a writer would create a file through it.
    fs::create_symlink((dir_ / "absent-target").string(), (dir_ / "dangling").string());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    HashOwner h(Pairs{{"a", "1"}});

    ::alarm(20);
    // Opening a FIFO for writing waits for a reader, and there is none. The alarm above ends the
    // process after 20 seconds, so a writer that blocks cannot hang the run.
    for (const std::string &path : {link, (dir_ / "dangling").string(), fifo}) {
        EXPECT_EQ(BLIBCFileSetKeyValue(path.c_str(), "a", "1", nullptr), -1) << path;
        EXPECT_EQ(BLIBCErrGet(), 0x0900);
        EXPECT_EQ(BLIBCFileSetKeys(path.c_str(), h.p, nullptr, nullptr), -1) << path;
        EXPECT_EQ(BLIBCErrGet(), 0x0900);
        EXPECT_EQ(BLIBCFileSetPair(path.c_str(), h.p, nullptr), -1) << path;
        EXPECT_EQ(BLIBCErrGet(), 0x0900);
    }
    ::alarm(0);
    EXPECT_EQ(Read(victim), "secret=1\n");
    EXPECT_FALSE(fs::exists(dir_ / "absent-target"));
    // The link must also survive as a link and not be replaced by a new regular file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Names(), (Strings{"dangling", "fifo", "link", "victim"}));

    // Regular files there are rewritten as anywhere else.
    EXPECT_EQ(BLIBCFileSetKeyValue(victim.c_str(), "secret", "2", nullptr), 1);
    EXPECT_EQ(Read(victim), "secret=2\n");
}

TEST_F(KeyValue, FailedRewritesLeaveTheOldFileAndNoTemporary) {
    const std::string mnt = (dir_ / "mnt").string();
    fs::create_directory(mnt);
    const std::string conf = mnt + "/conf";
    // The child's mounts vanish with its namespace, so no unmounting is needed.
    InChild([&] {
        // A tiny file system: the old file, then filler until it is full.
        ASSERT_EQ(::mount("none", mnt.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
        Write("a=1\nb=2\n", conf);
        {
            std::ofstream filler(mnt + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            // Each block is flushed because write alone may only fill the stream's buffer; the
            // loop ends at the first block that the full file system refuses.
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        // The value is as large as the whole file system, so no remaining space could hold it.
        const std::string big(64 * 1024, 'v');
        HashOwner set(Pairs{{"a", big}});
        EXPECT_EQ(BLIBCFileSetKeyValue(conf.c_str(), "a", big.c_str(), nullptr), -1);
        EXPECT_EQ(BLIBCErrGet(), 0x0B00);
        EXPECT_EQ(BLIBCFileSetKeys(conf.c_str(), set.p, nullptr, nullptr), -1);
        EXPECT_EQ(BLIBCErrGet(), 0x0B00);
        EXPECT_EQ(Read(conf), "a=1\nb=2\n");
        // Names() looks only at dir_, so the mounted directory is listed by hand.
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(mnt)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Strings{"conf", "filler"}));

        // The plain writer truncates first; a full disk must not pass for
        // success.
        EXPECT_EQ(BLIBCFileSetPair((mnt + "/pairs").c_str(), set.p, nullptr), -1);
        EXPECT_EQ(BLIBCErrGet(), 0x0B00);

        // Read-only: no temporary file can be made.
        ASSERT_EQ(::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
        // A short value, so that its size plays no part. The code is now 0x0900 instead of 0x0B00,
        // since the failure comes before any data is written.
        HashOwner small(Pairs{{"a", "9"}});
        EXPECT_EQ(BLIBCFileSetKeyValue(conf.c_str(), "a", "9", nullptr), -1);
        EXPECT_EQ(BLIBCErrGet(), 0x0900);
        EXPECT_EQ(BLIBCFileSetKeys(conf.c_str(), small.p, nullptr, nullptr), -1);
        EXPECT_EQ(BLIBCErrGet(), 0x0900);
        EXPECT_EQ(Read(conf), "a=1\nb=2\n");
    });
}

TEST_F(KeyValue, AFileWhoseOwnerCannotBeKeptIsNotReplaced) {
    // The directory lets anyone create the temporary file, but only root can
    // give it the old file's owner.
    const std::string open = bren::test::OpenToEveryoneDir();
    // The child runs as another user, who must be able to reach the path through all its parent
    // directories. A directory open to everyone is preferred, and the scratch directory is the
    // fallback.
    const std::string sub = (open.empty() ? dir_ : fs::path(open) / "keyvalue").string();
    fs::create_directories(sub);
    ASSERT_EQ(::chmod(sub.c_str(), 0777), 0);
    const std::string conf = sub + "/conf";
    Write("a=1\n", conf);
    // Root owns the old file, and the child below cannot hand a new file to root.
    ASSERT_EQ(::chown(conf.c_str(), 0, 0), 0);
    InChild(
        [&] {
            HashOwner set(Pairs{{"a", "2"}});
            // Going on regardless would leave a file owned by the caller, so the writer has to
            // give up and remove its temporary file.
            EXPECT_EQ(BLIBCFileSetKeyValue(conf.c_str(), "a", "2", nullptr), -1);
            EXPECT_EQ(BLIBCErrGet(), 0x0B00);
            EXPECT_EQ(BLIBCFileSetKeys(conf.c_str(), set.p, nullptr, nullptr), -1);
            EXPECT_EQ(BLIBCErrGet(), 0x0B00);
        },
        65534);
    // These checks run in the parent, after the child has ended, and hold as well when the child
    // could not be set up.
    EXPECT_EQ(Read(conf), "a=1\n");
    Strings names;
    for (const auto &e : fs::directory_iterator(sub)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, Strings{"conf"});
}
