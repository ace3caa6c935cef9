#include "sandbox.h"

// GCC 12 warns falsely inside <regex>'s own code at -O2.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <fcntl.h>
#include <dirent.h>
#include <linux/loop.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "standins/record.h"

namespace bren::sandbox {
namespace {

const std::string kBinaryDir = BREN_SANDBOX_BINARY_DIR;
const std::string kSourceDir = BREN_SANDBOX_SOURCE_DIR;
// Parent of the per-Root directories; the Root constructor creates its last level if it is
// missing.
const std::string kRootsDir = BREN_SANDBOX_ROOTS_DIR;
const std::string kStandInProgram = BREN_SANDBOX_STANDIN;
const std::string kExecProgram = BREN_SANDBOX_EXEC;
const std::string kNoSleepShim = BREN_SANDBOX_NOSLEEP;
// Given in full because Run() starts it with execve, which does no PATH search.
const std::string kBwrap = "/usr/bin/bwrap";
const std::string kDefaultPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
// Created with mode 0777 in Populate(), so that a program running as any user can write its log
// here.
const std::string kLogDir = "/standin-log";
const std::string kConfigDir = "/.standin";
// Must stay inside kLogDir, the folder that is open to all users. Run() deletes it before each run
// and parses it afterwards.
const std::string kSleepLog = "/standin-log/sleeps.log";
// InSandbox() spells this name out as a literal, so the two must be changed together.
const std::string kInnerMarker = "BREN_SANDBOX_INNER";
// Where the source and build trees appear inside a root: below a folder of
// their own, at "/.harness" + their host path, so that wherever the checkout
// lives (under /tmp, /var, /root, ...) nothing of it shows in the folders the
// code under test uses, and the folders above it are the harness's own 0755
// ones, open to every user.
const std::string kTreesDir = "/.harness";
// The programs other users' processes run or load inside (the stand-in tool,
// the sleep shim) and the start helper, each bound as a file of its own:
// reachable whatever the modes of the build tree's folders.
const std::string kToolsDir = "/.harness-tools";

// The tools the code under test drives by "/bin/..." and "/sbin/...": the
// host's own copies in /usr, linked from real /bin and /sbin directories so
// that a stand-in can replace one of them without touching /usr.  Tools that
// act on the host kernel as a whole (modules, swap, arrays) are left out: a
// test that needs one gives a stand-in.
const char *const kBinTools[] = {
    "sh",     "bash",    "dash",   "cp",     "mv",       "rm",       "rmdir",  "mkdir",   "mount",    "umount",
    "grep",   "egrep",   "fgrep",  "sed",    "tar",      "xz",       "unxz",   "xzcat",   "gzip",     "gunzip",
    "zcat",   "dd",      "sync",   "cat",    "ls",       "ln",       "chmod",  "chown",   "chgrp",    "touch",
    "kill",   "sleep",   "echo",   "true",   "false",    "test",     "[",      "pwd",     "date",     "df",
    "du",     "find",    "sort",   "head",   "tail",     "wc",       "cut",    "tr",      "readlink", "realpath",
    "stat",   "uname",   "env",    "expr",   "basename", "dirname",  "mktemp", "printf",  "id",       "cmp",
    "diff",   "md5sum",  "sha256sum", "mountpoint", "ps", "pidof", "hostname", "tee", "xargs",
};
const char *const kSbinTools[] = {
    "mkfs",     "mkfs.ext2", "mkfs.ext3", "mkfs.ext4", "mke2fs",   "blkid",  "losetup", "e2fsck", "fsck",
    "fsck.ext2", "fsck.ext4", "tune2fs",  "resize2fs", "dumpe2fs", "debugfs", "blockdev", "sfdisk", "fdisk",
    "parted",   "findfs",
};
// Host kernel entries a generic program may read; the fixture's own
// entries ("bren_*") are added by the tests.
const char *const kKernelEntries[] = {"ostype", "osrelease", "version", "pid_max", "ngroups_max", "cap_last_cap"};

[[noreturn]] void Fail(const std::string &what) {
    throw std::runtime_error("sandbox: " + what);
}

[[noreturn]] void FailErrno(const std::string &what) {
    Fail(what + ": " + std::strerror(errno));
}

// Compares whole path components: "/a/b/c" and "/a/b" are under "/a/b", but "/a/bc" is not,
// because the character after the prefix must be '/'. Both paths are expected in normalized form,
// without a trailing slash.
bool Under(const std::string &path, const std::string &dir) {
    if (dir == "/") return true;
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

// Characters taken as part of a path when MoveTreePaths looks for the edges of one. Others, such
// as '=', ':', quotes and spaces, end a path, so "X=/b/y:/b/z" holds two. The cast is needed
// because isalnum is undefined for negative char values.
bool PathChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' ||
           c == '@' || c == '~';
}

// `text` with every path below one of `trees` that stands on its own (not the
// tail of a longer path) moved below kTreesDir: arguments, shell scripts and
// link targets the tests build from the host's paths name the same files
// inside the root.
std::string MoveTreePaths(const std::string &text, const std::vector<std::string> &trees) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // A '/' after a path character is the middle of a longer path. With the tree "/b", the
        // text "/a/b" stays as it is, and so does "/.harness/b/x", which means that moving a text
        // twice changes nothing more.
        bool starts = text[i] == '/' && (i == 0 || !PathChar(text[i - 1]));
        size_t match = 0;
        if (starts) {
            for (const std::string &tree : trees) {
                if (text.compare(i, tree.size(), tree) != 0) continue;
                // The match must also end at a component edge: with the tree "/b", "/b/x" and "/b"
                // match, while "/bc" does not.
                size_t end = i + tree.size();
                if (end == text.size() || text[end] == '/' || !PathChar(text[end])) {
                    match = tree.size();
                    break;
                }
            }
        }
        // Only the prefix is inserted and the tree's own path is kept, so "ls /b/x" becomes "ls
        // /.harness/b/x". The rest of the path is then copied character by character.
        if (match > 0) {
            out += kTreesDir;
            out.append(text, i, match);
            i += match;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Keeps just the file name, so the tools bound this way need distinct base names; two alike would
// land on the same path.
std::string ToolPath(const std::string &hostPath) {
    return kToolsDir + "/" + hostPath.substr(hostPath.rfind('/') + 1);
}

// Drops empty parts and "." but keeps "..", which the callers handle themselves: "/a//./b/.."
// gives a, b, "..".
std::vector<std::string> SplitPath(const std::string &path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/'))
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

// Inverse of SplitPath; an empty list stands for the root and gives "/".
std::string JoinPath(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Works on the text alone and looks at no symlinks. A ".." at the top is ignored, as in a real
// root: "/../a/../b" gives "/b". Relative and empty paths throw, which lets the prefix tests
// elsewhere rely on a leading '/'.
std::string Normalize(const std::string &path) {
    if (path.empty() || path[0] != '/') Fail("not an absolute path: \"" + path + "\"");
    std::vector<std::string> out;
    for (const std::string &p : SplitPath(path)) {
        if (p == "..") {
            if (!out.empty()) out.pop_back();
        } else {
            out.push_back(p);
        }
    }
    return JoinPath(out);
}

// Expects a normalized absolute path. "/a/b" gives "/a", and both "/a" and "/" give "/", so loops
// that climb with it must have their own stop condition.
std::string Parent(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Basename(const std::string &path) {
    return path.substr(path.rfind('/') + 1);
}

// Any failure gives nullopt, not just a missing entry. The link itself is examined, never its
// target, since an absolute target would be looked up in the host's root instead of the sandbox's.
std::optional<struct stat> LstatHost(const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// Overlayfs marks a deleted lower entry with a character device numbered 0/0 in the upper layer.
// Remove() creates the same marker by hand.
bool IsWhiteout(const struct stat &st) {
    return S_ISCHR(st.st_mode) && st.st_rdev == 0;
}

// Gives nullopt when the file cannot be opened, while an existing empty file gives an empty
// string; callers rely on the difference.
std::optional<std::string> ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteHostFile(const std::string &path, const std::string &content, mode_t mode) {
    // O_NOFOLLOW makes a symlink at the last component an error, so content is never written
    // through a link that a test or run put there.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) FailErrno("create " + path);
    size_t done = 0;
    // write() may take only part of the data or be interrupted by a signal, so it continues from
    // `done` until all of the content is out.
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            FailErrno("write " + path);
        }
        done += static_cast<size_t>(n);
    }
    // The mode given to open() is cut by the umask and has no effect on a file that already
    // exists; fchmod sets it exactly in both cases. A failing close() counts too, since it can
    // report a late write error.
    if (::fchmod(fd, mode) != 0 || ::close(fd) != 0) FailErrno("finish " + path);
}

// Removes the contents of the open directory `dirFd`; false when something
// stays.  Never follows a symlink and never descends into another file
// system: a stray mount must make this fail, not delete what it shows.
bool RemoveContents(int dirFd, dev_t device) {
    // On success the DIR owns dirFd, and closedir() at the end closes it. On failure the
    // descriptor is still ours and has to be closed here, so the caller gives it up either way.
    DIR *dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    // The names are collected before anything is deleted, because removing entries while readdir()
    // is walking the directory may disturb the walk.
    std::vector<std::string> names;
    while (struct dirent *e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    for (const std::string &name : names) {
        struct stat st;
        // An entry that has vanished in the meantime is what we want anyway, so it is not counted
        // as a failure.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // A directory on another device is a mount point. It is left unopened, child stays -1
            // and the result turns false, while the remaining entries are still removed.
            int child = st.st_dev == device ? ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                            : -1;
            if (child < 0 || !RemoveContents(child, device) || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}

// A missing path counts as success, so callers may use this to clear something that may not exist.
// A symlink is unlinked itself, and its target is left alone.
bool RemoveTree(const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = RemoveContents(fd, st.st_dev);
    // The rmdir is tried even when some content stayed behind; the result is true only if both
    // steps worked.
    return ::rmdir(path.c_str()) == 0 && ok;
}

// "Suite.Name" of the running test, in the form --gtest_filter takes. It is empty when no test is
// running, and RunSelf() refuses to work then.
std::string CurrentTestName() {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return {};
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs a host program (no shell) and answers its exit status; output in *out.
int RunHost(const std::vector<std::string> &argv, std::string *out) {
    // argv[0] has to be a full path, as execv does not search PATH. Output and errors share one
    // pipe and are appended to *out, which must not be null. A program that cannot be started
    // shows up as status 127, and one killed by signal n as 128 + n.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) FailErrno("pipe");
    pid_t pid = ::fork();
    if (pid < 0) FailErrno("fork");
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) ::dup2(devNull, 0);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its copy of the write end; otherwise read() would never report end of
    // file. Reading to the end before waitpid keeps a program with much output from blocking on a
    // full pipe.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) out->append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// "<PRI>Mmm dd hh:mm:ss tag[pid]: message" as glibc's syslog() sends it.
LogRecord ParseSyslog(const std::string &datagram) {
    // Works in stages on `rest`: priority, timestamp, tag, message. A stage that does not match is
    // skipped and its text stays in the message, so an odd datagram still gives a record. The
    // defaults apply when no priority is present.
    LogRecord r;
    r.facility = LOG_USER;
    r.severity = LOG_NOTICE;
    std::string rest = datagram;
    if (!rest.empty() && rest[0] == '<') {
        size_t close = rest.find('>');
        if (close != std::string::npos) {
            // Facility and severity share one number: 30 splits into facility 24 (LOG_DAEMON) and
            // severity 6 (LOG_INFO). The facility stays unshifted, so it compares directly with
            // the LOG_* constants.
            int pri = std::atoi(rest.substr(1, close - 1).c_str());
            r.facility = pri & LOG_FACMASK;
            r.severity = pri & LOG_PRIMASK;
            rest = rest.substr(close + 1);
        }
    }
    // The timestamp is "%h %e %T ": "Mmm dd hh:mm:ss ", always 16 characters.
    if (rest.size() >= 16 && rest[3] == ' ' && rest[6] == ' ' && rest[9] == ':' && rest[12] == ':' && rest[15] == ' ')
        rest = rest.substr(16);
    size_t colon = rest.find(": ");
    // The first space must not come before the colon, so a tag is a single word. "app[42]: hi"
    // gives the tag "app", pid 42 and message "hi", whereas "no tag: hi" stays whole as the
    // message.
    if (colon != std::string::npos && rest.find(' ') >= colon) {
        std::string tag = rest.substr(0, colon);
        size_t bracket = tag.find('[');
        if (bracket != std::string::npos && tag.back() == ']') {
            // atoi stops at the closing bracket, so "42]" reads as 42.
            r.pid = std::atoi(tag.substr(bracket + 1).c_str());
            tag = tag.substr(0, bracket);
        }
        r.tag = tag;
        rest = rest.substr(colon + 2);
    }
    // The message keeps the text as sent, for Describe(); `text` loses a leading "file:line " and
    // trailing line ends, and is what the HasLog family compares.
    r.message = rest;
    r.text = StripFileLine(rest);
    while (!r.text.empty() && (r.text.back() == '\n' || r.text.back() == '\r')) r.text.pop_back();
    return r;
}

// Collects the datagrams of one run on a thread of its own, so that a burst
// of log lines never fills the socket and blocks the program.
class SyslogReader {
public:
    // The thread starts in the constructor body, when all members exist, including records_, which
    // is declared after thread_. The socket is borrowed from the Root and outlives this object.
    explicit SyslogReader(int sock) : sock_(sock)
    {
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (stop_ < 0) FailErrno("eventfd");
        thread_ = std::thread([this] { Loop(); });
    }
    ~SyslogReader() { Stop(); }

    // May be called again: after the first call the thread is no longer joinable, and just the
    // records are returned. The join comes before records_ is read, which is why no lock is
    // needed. Call it once the program has ended, so that its last datagrams are queued.
    std::vector<LogRecord> Stop()
    {
        if (thread_.joinable()) {
            uint64_t one = 1;
            // If the wake-up cannot be sent, join() would wait forever, so the process is aborted
            // instead.
            if (::write(stop_, &one, sizeof one) != sizeof one) std::abort();
            thread_.join();
            ::close(stop_);
        }
        return records_;
    }

private:
    void Loop()
    {
        for (;;) {
            // The eventfd wakes the poll, which has no timeout, when Stop() is called. After an
            // interrupted poll both revents are still 0 and the loop simply starts over.
            struct pollfd fds[2] = {{sock_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[0].revents & POLLIN) Drain();
            if (fds[1].revents & POLLIN) {
                // Every datagram the finished run sent is already queued.
                Drain();
                return;
            }
        }
    }
    void Drain()
    {
        // 128 KiB for one datagram; recv() cuts off the tail of a longer one.
        static thread_local std::vector<char> buf(1 << 17);
        for (;;) {
            // MSG_DONTWAIT turns an empty queue into an error, which ends the drain and returns to
            // poll().
            ssize_t n = ::recv(sock_, buf.data(), buf.size(), MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return;
            records_.push_back(ParseSyslog(std::string(buf.data(), static_cast<size_t>(n))));
        }
    }

    int sock_;
    int stop_ = -1;
    std::thread thread_;
    std::vector<LogRecord> records_;
};

// One attached loop device. The open descriptor keeps an otherwise unused device bound, because
// AUTOCLEAR detaches it on the last close; it therefore has to stay open until the Root goes away.
struct Loop {
    int fd = -1;
    int number = -1;
    std::string image;
    std::string devicePath;
    std::string HostName() const { return "/dev/loop" + std::to_string(number); }
};

// Asks sysfs which file the device is bound to. An unbound device has no such entry and gives "",
// so a comparison with an image path also tells whether the device has been detached.
std::string LoopBackingFile(int number) {
    std::optional<std::string> backing =
        ReadHostFile("/sys/block/loop" + std::to_string(number) + "/loop/backing_file");
    if (!backing) return {};
    while (!backing->empty() && backing->back() == '\n') backing->pop_back();
    return *backing;
}

}  // namespace

// Removes a leading "file:line " when the first word has that shape: "main.cpp:42 started" gives
// "started". Other messages come back unchanged.
std::string StripFileLine(const std::string &message) {
    size_t space = message.find(' ');
    if (space == std::string::npos) return message;
    // The file part holds no colon: "time:12:30 x" is no source position.
    size_t colon = message.find(':');
    // There must be text before the colon and at least one character between it and the space.
    // "error: x" has its colon right before the space and is kept whole.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= space) return message;
    // What follows the first colon must be all digits up to the space; for "time:12:30 x" the
    // second colon ends the test.
    for (size_t i = colon + 1; i < space; ++i)
        if (message[i] < '0' || message[i] > '9') return message;
    return message.substr(space + 1);
}

// Needs the whole text to be equal, after the source position and trailing line ends have been
// removed; HasLogContaining() is the one for parts.
bool RunResult::HasLog(const std::string &text) const {
    return std::any_of(logs.begin(), logs.end(), [&](const LogRecord &r) { return r.text == text; });
}

// `facility` is the unshifted LOG_* value, such as LOG_DAEMON, as ParseSyslog stores it.
bool RunResult::HasLog(int facility, const std::string &text) const {
    return std::any_of(logs.begin(), logs.end(),
                       [&](const LogRecord &r) { return r.facility == facility && r.text == text; });
}

bool RunResult::HasLogContaining(const std::string &part) const {
    return std::any_of(logs.begin(), logs.end(),
                       [&](const LogRecord &r) { return r.text.find(part) != std::string::npos; });
}

// The pattern may match anywhere in the text unless it is anchored. The order of arrival is kept,
// and a malformed pattern throws std::regex_error.
std::vector<LogRecord> RunResult::LogsMatching(const std::string &regex) const {
    const std::regex re(regex);
    std::vector<LogRecord> out;
    for (const LogRecord &r : logs)
        if (std::regex_search(r.text, re)) out.push_back(r);
    return out;
}

std::string RunResult::Describe() const {
    std::ostringstream out;
    if (timedOut) out << "timed out";
    else if (signal != 0) out << "killed by signal " << signal;
    else out << "exit status " << exitStatus;
    if (!sandboxError.empty()) out << "\nsandbox error: " << sandboxError;
    out << "\n--- stdout ---\n" << stdoutText << "\n--- stderr ---\n" << stderrText << "\n--- syslog ---\n";
    // Shifting by 3 shows the facility as its plain number: LOG_DAEMON with LOG_INFO prints as
    // [3.6]. The full message is printed here, with any source position.
    for (const LogRecord &r : logs) out << "[" << (r.facility >> 3) << "." << r.severity << "] " << r.message << "\n";
    return out.str();
}

// State of one Root and its path translation. An in-root path goes through Resolve(), which
// follows links, and then through Raw() for reading or Writable() for changing. /usr, /dev, /proc
// and /proc/sys/kernel have staging directories outside `root`, because Run() mounts them
// separately.
struct Root::Impl {
    std::string base;      // fixture directory
    std::string root;      // seen as "/"
    std::string upper;     // overlay upper layer of /usr
    std::string work;      // overlay work directory
    std::string kernel;    // seen as /proc/sys/kernel
    std::string devStage;  // staged entries of /dev
    std::string procStage; // staged files bound over /proc entries
    std::string scratch;
    std::string socketPath;
    std::string selfDir;   // directory of this test binary
    std::vector<std::string> trees;  // host folders shown below kTreesDir, a parent first
    int logSocket = -1;
    std::vector<Loop> loops;
    // Keyed by the normalized path as the test wrote it, with links not resolved, so Calls() has
    // to be given the same path.
    std::map<std::string, std::string> standInLogs;  // stand-in path -> log name
    bool keep = false;

    // Host path of a normalized in-root path, without resolving symlinks.
    bool InTrees(const std::string &p) const
    {
        return Under(p, kTreesDir) || Under(p, kToolsDir);
    }

    std::string Raw(const std::string &p) const
    {
        // The moved prefix is cut off again: "/.harness/b/x" is the host's "/b/x" when "/b" is one
        // of the trees. Anything else below the prefix belongs to the root directory itself.
        if (Under(p, kTreesDir)) {
            std::string host = p.substr(kTreesDir.size());
            for (const std::string &tree : trees)
                if (Under(host, tree)) return host;
            return root + p;
        }
        if (Under(p, kToolsDir)) {
            for (const std::string &tool : {kStandInProgram, kNoSleepShim, kExecProgram})
                if (p == ToolPath(tool)) return tool;
            return root + p;
        }
        // Order matters from here on: /dev/log is tested before /dev and /proc/sys/kernel before
        // /proc, since the shorter prefix would also match and give the wrong directory. The
        // numbers passed to substr are the lengths of those prefixes.
        if (p == "/dev/log") return socketPath;
        if (Under(p, "/proc/sys/kernel")) return kernel + p.substr(16);
        if (Under(p, "/proc")) return procStage + p.substr(5);
        if (Under(p, "/dev")) return devStage + p.substr(4);
        if (Under(p, "/usr")) return UsrLayer(p);
        return root + p;
    }

    // True when the run's merged view hides the host's /usr entry at `p`:
    // the upper layer holds it, or a whiteout or an opaque directory (the run
    // removed or replaced the host's entry) on the way to it.
    bool UsrLowerHidden(const std::string &p, bool *inUpper = nullptr) const
    {
        // Walks down the upper layer one component at a time. If a whiteout stands at "share/doc",
        // "/usr/share/doc/x" is hidden; if the upper layer merely has a plain directory "share",
        // the host's "doc" below it still shows.
        std::string cur = upper;
        std::vector<std::string> parts = SplitPath(p.substr(4));
        for (size_t i = 0; i < parts.size(); ++i) {
            cur += "/" + parts[i];
            std::optional<struct stat> st = LstatHost(cur);
            // Nothing in the upper layer here, and so nothing deeper either: the host's entry
            // shows through.
            if (!st) return false;
            bool last = i + 1 == parts.size();
            if (last && inUpper != nullptr) *inUpper = true;
            // A file, link or whiteout in the upper layer replaces whatever the host has at this
            // name and below it.
            if (!S_ISDIR(st->st_mode)) return true;
            char flag = 0;
            // An opaque directory does not merge with the host's. Overlayfs stores the mark under
            // "user." or "trusted." depending on how it was mounted, so both names are tried.
            if (::lgetxattr(cur.c_str(), "user.overlay.opaque", &flag, 1) == 1 && flag == 'y') return true;
            if (::lgetxattr(cur.c_str(), "trusted.overlay.opaque", &flag, 1) == 1 && flag == 'y') return true;
        }
        return false;
    }

    std::string UsrLayer(const std::string &p) const
    {
        bool inUpper = false;
        // inUpper covers the merged directory: the host's one is not hidden, yet the mode and
        // owner the run sees come from the upper layer.
        if (UsrLowerHidden(p, &inUpper) || inUpper) return upper + p.substr(4);
        return p;
    }

    // Host path to create or change an entry at.
    std::string Writable(const std::string &p) const
    {
        // Gate for changes: paths that are bound from the host or are mount points throw. /usr
        // always maps to the upper layer, so the host's own /usr is never written, even where
        // Raw() would answer with the host path.
        if (InTrees(p)) Fail("\"" + p + "\" is the build tree, bound read-only into the root");
        if (p == "/usr" || p == "/" || p == "/dev" || p == "/dev/log" || p == "/proc" || p == "/proc/sys/kernel")
            Fail("\"" + p + "\" cannot be replaced");
        if (Under(p, "/usr")) return upper + p.substr(4);
        return Raw(p);
    }

    // Resolves symlinks the way the chrooted program would see them.
    std::string Resolve(const std::string &path, bool followLast) const
    {
        std::vector<std::string> todo = SplitPath(Normalize(path));
        std::reverse(todo.begin(), todo.end());
        std::vector<std::string> done;
        int links = 0;
        while (!todo.empty()) {
            std::string part = todo.back();
            todo.pop_back();
            // Normalize() removed the ".." parts of the argument, so those seen here come from
            // link targets.
            if (part == "..") {
                if (!done.empty()) done.pop_back();
                continue;
            }
            done.push_back(part);
            // Without followLast a link in the last place is itself the answer, as with lstat.
            // Links on the way to it are still followed.
            if (todo.empty() && !followLast) break;
            std::string host = Raw(JoinPath(done));
            std::optional<struct stat> st = LstatHost(host);
            // Missing components are accepted as they stand, so the path of an entry yet to be
            // created can be resolved too.
            if (!st || !S_ISLNK(st->st_mode)) continue;
            // Breaks link cycles; the limit equals the Linux kernel's own of 40 links per lookup.
            if (++links > 40) Fail("too many symlinks in \"" + path + "\"");
            char target[4096];
            ssize_t n = ::readlink(host.c_str(), target, sizeof target - 1);
            if (n < 0) FailErrno("readlink " + host);
            target[n] = '\0';
            // The link's name is replaced by its target. For "/var/run/x" with run -> "../run":
            // `done` drops "run", the target pushes ".." and "run", ".." then removes "var", and
            // the result is "/run/x". An absolute target starts again from the top.
            done.pop_back();
            if (target[0] == '/') done.clear();
            std::vector<std::string> more = SplitPath(target);
            for (auto it = more.rbegin(); it != more.rend(); ++it) todo.push_back(*it);
        }
        return JoinPath(done);
    }

    // Existence as the run sees it (a whiteout hides the host's /usr file).
    std::optional<struct stat> StatIn(const std::string &resolved) const
    {
        // Raw() may answer with the whiteout itself, which exists on the host but means "deleted"
        // inside the run.
        std::optional<struct stat> st = LstatHost(Raw(resolved));
        if (st && Under(resolved, "/usr") && IsWhiteout(*st)) return std::nullopt;
        return st;
    }

    void MakeParents(const std::string &resolvedDir)
    {
        // Creates the directory itself as well as its missing parents. Expects a path already
        // resolved, since it treats a symlink on the way as "not a directory" and throws.
        std::string cur;
        for (const std::string &part : SplitPath(resolvedDir)) {
            cur += "/" + part;
            if (InTrees(cur)) continue;
            // Writable() refuses the mount points themselves, but here they are merely passed
            // through, so they are looked up with Raw().
            std::string host = cur == "/usr" || cur == "/dev" || cur == "/proc" || cur == "/proc/sys/kernel"
                                   ? Raw(cur)
                                   : Writable(cur);
            std::optional<struct stat> st = LstatHost(host);
            if (st && S_ISDIR(st->st_mode)) continue;
            if (st && Under(cur, "/usr") && IsWhiteout(*st)) ::unlink(host.c_str());
            else if (st) Fail("\"" + cur + "\" is not a directory");
            mode_t mode = 0755;
            if (Under(cur, "/usr")) {
                // Keep the host directory's mode so the merged view is unchanged.
                if (std::optional<struct stat> lower = LstatHost(cur); lower && S_ISDIR(lower->st_mode))
                    mode = lower->st_mode & 07777;
            }
            // mkdir() applies the umask, so the chmod that follows is what sets the mode.
            if (::mkdir(host.c_str(), mode) != 0 && errno != EEXIST) FailErrno("mkdir " + host);
            ::chmod(host.c_str(), mode);
        }
    }

    // Prepares the host path for a new entry at `path`: parents exist, the
    // old entry is gone.
    std::string PrepareEntry(const std::string &path)
    {
        std::string p = Normalize(path);
        if (p == "/") Fail("cannot replace \"/\"");
        // Links are resolved in the parent only. A link at the last component is replaced by the
        // new entry, and its target stays untouched.
        std::string parent = Resolve(Parent(p), true);
        MakeParents(parent);
        std::string in = (parent == "/" ? "" : parent) + "/" + Basename(p);
        std::string host = Writable(in);
        // Clears what stands at the writable location, a whole directory tree included. For /usr
        // that is the upper layer, and the new entry created there then hides the host's.
        if (std::optional<struct stat> st = LstatHost(host)) {
            if (S_ISDIR(st->st_mode)) RemoveTree(host);
            else ::unlink(host.c_str());
        }
        return host;
    }

    void Own(const std::string &host, uid_t uid, gid_t gid)
    {
        if (::lchown(host.c_str(), uid, gid) != 0) FailErrno("chown " + host);
    }

    void WriteStandIn(const std::string &path, const std::string &mode, const StandInAnswer &answer)
    {
        std::string p = Normalize(path);
        std::string id = p;
        std::replace(id.begin(), id.end(), '/', '_');
        std::string logName = answer.logName.empty() ? Basename(p) : answer.logName;
        std::string config = root + kConfigDir + "/" + id;
        RemoveTree(config);
        if (::mkdir(config.c_str(), 0755) != 0) FailErrno("mkdir " + config);
        WriteHostFile(config + "/mode", mode, 0644);
        WriteHostFile(config + "/log", kLogDir + "/" + logName + ".log", 0644);
        WriteHostFile(config + "/exit", std::to_string(answer.exitStatus), 0644);
        WriteHostFile(config + "/stdout", answer.stdoutText, 0644);
        WriteHostFile(config + "/stderr", answer.stderrText, 0644);
        // Scripts may mention host paths of the build tree, which have to be moved to where the
        // run sees them. The stdout and stderr texts are written unchanged.
        WriteHostFile(config + "/script", MoveTreePaths(answer.script, trees), 0644);
        WriteHostFile(config + "/readstdin", answer.readStdin ? "1" : "0", 0644);
        // A small shell wrapper passes on the configuration folder, the name it was called by and
        // the arguments. "$@" in quotes keeps empty arguments and those with spaces intact. The
        // wrapper needs /bin/sh inside the root.
        std::string wrapper = "#!/bin/sh\nexec '" + ToolPath(kStandInProgram) + "' '" + kConfigDir + "/" + id + "' \"$0\" \"$@\"\n";
        WriteHostFile(PrepareEntry(p), wrapper, 0755);
        standInLogs[p] = logName;
    }
};

// Works out which host folders to show, creates a directory of its own and fills it.
// BREN_SANDBOX_KEEP=1 leaves that directory in place afterwards for inspection.
Root::Root() : impl_(std::make_unique<Impl>()) {
    Impl &m = *impl_;
    const char *keep = std::getenv("BREN_SANDBOX_KEEP");
    m.keep = keep != nullptr && std::string(keep) == "1";
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) FailErrno("readlink /proc/self/exe");
    self[n] = '\0';
    m.selfDir = Parent(self);
    m.trees = {kSourceDir, kBinaryDir};
    // A test binary outside both trees needs its folder shown as well; otherwise RunSelf() could
    // not start it inside.
    if (!Under(m.selfDir, kSourceDir) && !Under(m.selfDir, kBinaryDir)) m.trees.push_back(m.selfDir);
    // Sorting puts a folder ahead of those inside it ("/a" before "/a/b"), so one pass that
    // compares with the folders already kept is enough to drop the nested ones.
    std::sort(m.trees.begin(), m.trees.end());
    // A tree inside another one comes along with it.
    std::vector<std::string> outer;
    for (const std::string &tree : m.trees)
        if (std::none_of(outer.begin(), outer.end(), [&](const std::string &o) { return Under(tree, o); }))
            outer.push_back(tree);
    m.trees = outer;
    m.trees.erase(std::remove_if(m.trees.begin() + 1, m.trees.end(),
                                 [&](const std::string &t) {
                                     return std::any_of(m.trees.begin(), m.trees.end(), [&](const std::string &o) {
                                         return o != t && Under(t, o);
                                     });
                                 }),
                  m.trees.end());

    std::string test = CurrentTestName();
    // Names of parameterized tests contain '/', which would read as a folder here. The cut to 120
    // characters keeps the directory name within the file system's limit.
    std::replace(test.begin(), test.end(), '/', '_');
    test = test.substr(0, 120);
    if (::mkdir(kRootsDir.c_str(), 0755) != 0 && errno != EEXIST) FailErrno("mkdir " + kRootsDir);
    std::string templ = kRootsDir + "/" + (test.empty() ? "root" : test) + "-XXXXXX";
    // mkdtemp() overwrites the X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) FailErrno("mkdtemp " + templ);
    m.base = buf.data();
    // The destructor does not run when a constructor throws, so the half-filled directory has to
    // be removed here.
    try {
        Populate();
    } catch (...) {
        RemoveTree(m.base);
        throw;
    }
}

void Root::Populate() {
    Impl &m = *impl_;
    m.root = m.base + "/root";
    m.upper = m.base + "/usr-upper";
    m.work = m.base + "/usr-work";
    m.kernel = m.base + "/kernel";
    m.devStage = m.base + "/dev";
    m.procStage = m.base + "/proc";
    m.scratch = m.base + "/scratch";
    m.socketPath = m.base + "/log.sock";

    for (const std::string &dir : {m.root, m.upper, m.work, m.kernel, m.devStage, m.procStage, m.scratch})
        if (::mkdir(dir.c_str(), 0755) != 0) FailErrno("mkdir " + dir);
    // Parents are listed before their children, because mkdir() creates a single level. /usr,
    // /proc and /dev are mount points for Run(), and their content comes from the staging
    // directories or the host.
    const std::pair<const char *, mode_t> dirs[] = {
        {"/bin", 0755}, {"/sbin", 0755},     {"/etc", 0755},    {"/tmp", 01777}, {"/run", 0755},
        {"/var", 0755}, {"/var/log", 0755},  {"/var/lib", 0755}, {"/var/tmp", 01777}, {"/mnt", 0755},
        {"/proc", 0555}, {"/dev", 0755},     {"/sys", 0555},    {"/usr", 0755},  {"/root", 0700},
        {"/home", 0755}, {"/home/tester", 0755}, {"/standin-log", 0777}, {"/.standin", 0755},
    };
    for (const auto &[dir, mode] : dirs) {
        std::string host = m.root + dir;
        // The umask narrows the mode given to mkdir(), so a chmod follows; without it 01777 or
        // 0777 would not come out in full.
        if (::mkdir(host.c_str(), mode) != 0) FailErrno("mkdir " + host);
        ::chmod(host.c_str(), mode);
    }
    ::chown((m.root + "/home/tester").c_str(), 1000, 1000);
    // Merged-/usr layout, so that dynamic binaries find their loader.
    for (const auto &[link, target] : std::initializer_list<std::pair<const char *, const char *>>{
             {"/lib", "usr/lib"}, {"/lib64", "usr/lib64"}, {"/var/run", "../run"}, {"/etc/mtab", "../proc/self/mounts"}})
        if (::symlink(target, (m.root + link).c_str()) != 0) FailErrno(std::string("symlink ") + link);
    // The links are absolute and so resolve inside the root, to the overlaid /usr. A tool the host
    // lacks is left out without an error, and a program that needs it will find it missing.
    for (const char *tool : kBinTools) {
        std::string host = "/usr/bin/" + std::string(tool);
        if (::access(host.c_str(), X_OK) == 0) ::symlink(host.c_str(), (m.root + "/bin/" + tool).c_str());
    }
    for (const char *tool : kSbinTools) {
        std::string host = "/usr/sbin/" + std::string(tool);
        if (::access(host.c_str(), X_OK) == 0) ::symlink(host.c_str(), (m.root + "/sbin/" + tool).c_str());
    }
    // Lets the dynamic loader find libraries that live outside its default folders. Without the
    // file on the host, the root has none either.
    std::optional<std::string> cache = ReadHostFile("/etc/ld.so.cache");
    if (cache) WriteHostFile(m.root + "/etc/ld.so.cache", *cache, 0644);
    // The accounts here fit the rest of the setup: "tester" has uid 1000, the owner given to
    // /home/tester above.
    WriteHostFile(m.root + "/etc/passwd",
                  "root:x:0:0:root:/root:/bin/sh\n"
                  "tester:x:1000:1000:tester:/home/tester:/bin/sh\n"
                  "other:x:1001:1001:other:/home/other:/bin/sh\n"
                  "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n",
                  0644);
    WriteHostFile(m.root + "/etc/group",
                  "root:x:0:\nusers:x:100:tester,other\ntester:x:1000:\nother:x:1001:\nnogroup:x:65534:\n", 0644);
    WriteHostFile(m.root + "/etc/nsswitch.conf", "passwd: files\ngroup: files\nshadow: files\nhosts: files\n", 0644);
    WriteHostFile(m.root + "/etc/hosts", "127.0.0.1 localhost\n::1 localhost\n", 0644);
    // Snapshots of the host's values. Run() binds this directory over /proc/sys/kernel, so a
    // program that writes there changes these copies and not the host's kernel.
    for (const char *entry : kKernelEntries)
        if (std::optional<std::string> value = ReadHostFile("/proc/sys/kernel/" + std::string(entry)))
            WriteHostFile(m.kernel + "/" + entry, *value, 0644);

    m.logSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m.logSocket < 0) FailErrno("socket");
    // sun_path holds just 108 bytes on Linux, and a deep build path may be longer. The descriptor
    // only has to live until bind() is done, since the socket file itself then lies in the base
    // directory.
    int baseFd = ::open(m.base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) FailErrno("open " + m.base);
    // Through /proc/self/fd the socket's name stays short whatever the build path.
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/proc/self/fd/%d/log.sock", baseFd);
    int bound = ::bind(m.logSocket, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr);
    ::close(baseFd);
    if (bound != 0) FailErrno("bind " + m.socketPath);
    ::chmod(m.socketPath.c_str(), 0666);
    // Asks for 8 MiB so that bursts fit. The forced variant may exceed the system's limit but
    // needs a privilege; the result is ignored, and without the privilege the default size stays.
    int rcvbuf = 8 << 20;
    ::setsockopt(m.logSocket, SOL_SOCKET, SO_RCVBUFFORCE, &rcvbuf, sizeof rcvbuf);

    // Comes last because it uses the directories created above. A test can put something else at
    // that path later, since a new entry replaces the old one.
    StandInCksum();
}

Root::~Root() {
    Impl &m = *impl_;
    // Devices go first, because a bound loop device still uses its image. This also happens when
    // the directory is kept.
    for (Loop &loop : m.loops) {
        ::ioctl(loop.fd, LOOP_CLR_FD, 0);
        ::close(loop.fd);
        // The run's mounts die with its namespace, a moment after the run;
        // until then the device stays bound (AUTOCLEAR detaches it after).
        for (int i = 0; i < 200 && LoopBackingFile(loop.number) == loop.image; ++i) ::usleep(50000);
        // The wait above lasts up to 200 times 50 ms, or 10 seconds. Comparing the image path
        // instead of testing for "unbound" ends it as well when the number has been given to
        // another file.
        if (LoopBackingFile(loop.number) == loop.image)
            std::cerr << "sandbox: " << loop.HostName() << " still bound to " << loop.image << "\n";
    }
    if (m.logSocket >= 0) ::close(m.logSocket);
    if (m.keep) {
        std::cerr << "sandbox: kept " << m.base << "\n";
        return;
    }
    if (!RemoveTree(m.base)) std::cerr << "sandbox: could not remove all of " << m.base << "\n";
}

const std::string &Root::RootDir() const {
    return impl_->root;
}

std::string Root::ScratchPath(const std::string &name) const {
    return impl_->scratch + "/" + name;
}

// Follows links, the last one included, so the result is the file a program in the root would
// open. It may be a path in the host's real /usr when the root has not changed that entry.
std::string Root::HostPath(const std::string &path) const {
    return impl_->Raw(impl_->Resolve(path, true));
}

Root &Root::File(const std::string &path, const std::string &content, mode_t mode, uid_t uid, gid_t gid) {
    std::string host = impl_->PrepareEntry(path);
    WriteHostFile(host, content, mode);
    impl_->Own(host, uid, gid);
    if (::chmod(host.c_str(), mode) != 0) FailErrno("chmod " + host);  // chown clears set-id bits
    return *this;
}

// Creates the directory if needed and otherwise keeps its content, unlike File(), which replaces
// what is there. A link at the last component is followed.
Root &Root::Directory(const std::string &path, mode_t mode, uid_t uid, gid_t gid) {
    std::string p = impl_->Resolve(path, true);
    impl_->MakeParents(p);
    std::string host = impl_->Raw(p);
    // Mode and owner must change in the upper layer and not on the host. For "/usr" itself
    // Writable() throws.
    if (Under(p, "/usr")) host = impl_->Writable(p);
    if (::chmod(host.c_str(), mode) != 0) FailErrno("chmod " + host);
    impl_->Own(host, uid, gid);
    return *this;
}

Root &Root::Symlink(const std::string &path, const std::string &target) {
    std::string host = impl_->PrepareEntry(path);
    // A target inside the build tree is rewritten to its place inside the root; other targets,
    // relative ones among them, are stored as given.
    std::string inRoot = MoveTreePaths(target, impl_->trees);
    if (::symlink(inRoot.c_str(), host.c_str()) != 0) FailErrno("symlink " + host);
    return *this;
}

Root &Root::Fifo(const std::string &path, mode_t mode) {
    std::string host = impl_->PrepareEntry(path);
    // The chmod sets the exact mode, which mkfifo() alone would cut by the umask.
    if (::mkfifo(host.c_str(), mode) != 0 || ::chmod(host.c_str(), mode) != 0) FailErrno("mkfifo " + host);
    return *this;
}

Root &Root::Device(const std::string &path, mode_t type, unsigned major, unsigned minor, mode_t mode) {
    if (type != S_IFBLK && type != S_IFCHR) Fail("device type must be S_IFBLK or S_IFCHR");
    std::string host = impl_->PrepareEntry(path);
    if (::mknod(host.c_str(), type | mode, makedev(major, minor)) != 0 || ::chmod(host.c_str(), mode) != 0)
        FailErrno("mknod " + host);
    return *this;
}

// A missing entry is no error. A link at the last component is removed itself, while links in the
// parent are followed.
Root &Root::Remove(const std::string &path) {
    std::string p = Normalize(path);
    std::string parent = impl_->Resolve(Parent(p), true);
    std::string in = (parent == "/" ? "" : parent) + "/" + Basename(p);
    std::string host = impl_->Writable(in);
    if (std::optional<struct stat> st = LstatHost(host)) {
        if (S_ISDIR(st->st_mode)) RemoveTree(host);
        else ::unlink(host.c_str());
    }
    // Clearing the upper layer would uncover the host's entry again, so a whiteout is needed, but
    // only where the host has one at this path.
    if (Under(in, "/usr") && LstatHost(in)) {
        // An overlay whiteout hides the host's entry from the run.
        impl_->MakeParents(parent);
        if (::mknod(host.c_str(), S_IFCHR | 0000, makedev(0, 0)) != 0) FailErrno("whiteout " + host);
    }
    return *this;
}

Root &Root::StandIn(const std::string &path, const StandInAnswer &answer) {
    impl_->WriteStandIn(path, answer.script.empty() ? "plain" : "script", answer);
    return *this;
}

Root &Root::StandInScript(const std::string &path, const std::string &body) {
    StandInAnswer answer;
    answer.script = body;
    return StandIn(path, answer);
}

Root &Root::StandInCksum(const std::string &path) {
    StandInAnswer answer;
    impl_->WriteStandIn(path, "cksum", answer);
    return *this;
}

std::vector<StandInCall> Root::Calls(const std::string &nameOrPath) const {
    std::string name = nameOrPath;
    if (nameOrPath.find('/') != std::string::npos) {
        auto it = impl_->standInLogs.find(Normalize(nameOrPath));
        if (it == impl_->standInLogs.end()) Fail("no stand-in at \"" + nameOrPath + "\"");
        name = it->second;
    }
    std::vector<StandInCall> calls;
    // Run() does not clear these logs, unlike the sleep log, so calls from several runs of the
    // same Root can appear together.
    std::ifstream in(impl_->root + kLogDir + "/" + name + ".log", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> argv;
        StandInCall call;
        // Each line is one call. The first word becomes `path` and the rest `args`, so a line
        // without any word is rejected along with unreadable ones.
        if (!record::ParseCall(line, &argv, &call.stdinText) || argv.empty()) Fail("bad call record: " + line);
        call.path = argv[0];
        call.args.assign(argv.begin() + 1, argv.end());
        calls.push_back(std::move(call));
    }
    return calls;
}

// A dangling symlink counts as existing, because the last component is not followed. TryReadFile()
// follows it and finds nothing.
bool Root::Exists(const std::string &path) const {
    return Lstat(path).has_value();
}

std::optional<struct stat> Root::Lstat(const std::string &path) const {
    return impl_->StatIn(impl_->Resolve(path, false));
}

std::optional<std::string> Root::TryReadFile(const std::string &path) const {
    std::string p = impl_->Resolve(path, true);
    if (!impl_->StatIn(p)) return std::nullopt;
    return ReadHostFile(impl_->Raw(p));
}

std::string Root::ReadFile(const std::string &path) const {
    std::optional<std::string> content = TryReadFile(path);
    if (!content) Fail("cannot read \"" + path + "\" in the root");
    return *content;
}

std::vector<std::string> Root::List(const std::string &path) const {
    std::string p = impl_->Resolve(path, true);
    // For /dev and /proc this lists the staged entries, not what bubblewrap or the kernel adds
    // during a run.
    std::vector<std::string> hostDirs = {impl_->Raw(p)};
    if (Under(p, "/usr")) {
        // /usr is merged by hand as overlayfs would do it: the upper layer first, then the host's
        // directory unless the run hides it. A directory that cannot be opened adds no names.
        hostDirs = {impl_->upper + p.substr(4)};
        if (!impl_->UsrLowerHidden(p)) hostDirs.push_back(p);
    }
    std::vector<std::string> names;
    std::vector<std::string> hidden;
    for (const std::string &dir : hostDirs) {
        DIR *d = ::opendir(dir.c_str());
        if (d == nullptr) continue;
        while (struct dirent *e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::optional<struct stat> st = LstatHost(dir + "/" + name);
            // Whiteouts are remembered so that the host's entry of the same name can be taken out
            // after both layers are read.
            if (Under(p, "/usr") && st && IsWhiteout(*st)) hidden.push_back(name);
            else names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    // A name present in both layers must be listed once; unique() removes just adjacent
    // duplicates, hence the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::erase_if(names, [&](const std::string &n) { return std::find(hidden.begin(), hidden.end(), n) != hidden.end(); });
    return names;
}

void Root::MakeExt2Image(const std::string &image, unsigned sizeMiB, const std::string &contentDir,
                         const std::string &fsType) {
    int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) FailErrno("create " + image);
    // The file is sparse and takes up little space until written. The cast comes before the shift
    // so that large sizes do not overflow 32 bits: 4096 MiB is 2^32 bytes.
    int sized = ::ftruncate(fd, static_cast<off_t>(sizeMiB) << 20);
    ::close(fd);
    if (sized != 0) FailErrno("size " + image);
    // This runs on the host, outside any sandbox, so image and contentDir are host paths. -F is
    // needed because the image is a plain file and not a block device; -d fills the new file
    // system from a folder.
    std::vector<std::string> argv = {"/usr/sbin/mkfs." + fsType, "-q", "-F"};
    if (!contentDir.empty()) argv.insert(argv.end(), {"-d", contentDir});
    argv.push_back(image);
    std::string out;
    if (RunHost(argv, &out) != 0) Fail("mkfs." + fsType + " " + image + " failed: " + out);
}

// Separates two kinds of failure: a host without usable loop devices gives false and a reason, so
// a test can skip, while an image that cannot be opened throws. The device appears at devicePath
// in later runs.
bool Root::AttachImage(const std::string &image, const std::string &devicePath, std::string *why) {
    auto unavailable = [&](const std::string &reason) {
        if (why != nullptr) *why = "loop devices unavailable: " + reason;
        return false;
    };
    int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) return unavailable(std::string("/dev/loop-control: ") + std::strerror(errno));
    int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (backing < 0) {
        ::close(control);
        FailErrno("open " + image);
    }
    char real[PATH_MAX];
    std::string imagePath = ::realpath(image.c_str(), real) != nullptr ? real : image;
    Loop loop;
    std::string failure = "no free loop device";
    // LOOP_CTL_GET_FREE reserves nothing, so a parallel test may take the same number before
    // LOOP_CONFIGURE. The attempts are limited to 32, so a busy host ends in a reason and not in
    // an endless loop.
    for (int attempt = 0; attempt < 32 && loop.fd < 0; ++attempt) {
        int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            failure = std::string("LOOP_CTL_GET_FREE: ") + std::strerror(errno);
            break;
        }
        int dev = ::open(("/dev/loop" + std::to_string(number)).c_str(), O_RDWR | O_CLOEXEC);
        if (dev < 0) {
            failure = "/dev/loop" + std::to_string(number) + ": " + std::strerror(errno);
            continue;
        }
        // AUTOCLEAR: the device detaches itself once the last user (a mount
        // of the run or our descriptor) lets go, even if this process dies.
        struct loop_config config = {};
        config.fd = static_cast<unsigned>(backing);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        std::snprintf(reinterpret_cast<char *>(config.info.lo_file_name), LO_NAME_SIZE, "%s", imagePath.c_str());
        if (::ioctl(dev, LOOP_CONFIGURE, &config) == 0) {
            loop.fd = dev;
            loop.number = number;
        } else {
            failure = std::string("LOOP_CONFIGURE: ") + std::strerror(errno);
            ::close(dev);
            if (errno != EBUSY) break;  // EBUSY: another test took it first
        }
    }
    ::close(backing);
    ::close(control);
    if (loop.fd < 0) return unavailable(failure);
    // Takes the path as sysfs reports it, because the destructor compares against that same text
    // to see when the device is free.
    loop.image = LoopBackingFile(loop.number);
    if (loop.image.empty()) loop.image = imagePath;
    // Run() climbs from this path to /dev, which needs it normalized.
    loop.devicePath = Normalize(devicePath);
    impl_->loops.push_back(loop);
    return true;
}

std::vector<std::string> Root::LoopDevices() const {
    std::vector<std::string> names;
    for (const Loop &loop : impl_->loops) names.push_back(loop.HostName());
    return names;
}

RunResult Root::Run(std::vector<std::string> argv) {
    RunOptions options;
    options.argv = std::move(argv);
    return Run(options);
}

RunResult Root::Shell(const std::string &script, RunOptions options) {
    options.argv = {"/bin/sh", "-c", script};
    return Run(options);
}

// Runs the current test again inside the root. The test body is expected to ask InSandbox() which
// of its two sides it is on.
RunResult Root::RunSelf(RunOptions options) {
    std::string name = CurrentTestName();
    if (name.empty()) Fail("RunSelf() outside a test");
    return RunSelf(name, {}, std::move(options));
}

RunResult Root::RunSelf(const std::string &filter, const std::vector<std::string> &extraArgs, RunOptions options) {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) FailErrno("readlink /proc/self/exe");
    self[n] = '\0';
    // The host path is fine here: Run() moves it below kTreesDir, and the constructor made sure
    // that the binary's folder is among the trees.
    options.argv = {self, "--gtest_filter=" + filter, "--gtest_color=no"};
    options.argv.insert(options.argv.end(), extraArgs.begin(), extraArgs.end());
    // Makes InSandbox() and TreePath() answer for the inside. It is set after the caller's own
    // variables, so they cannot switch it off.
    options.env[kInnerMarker] = "1";
    return Run(options);
}

RunResult Root::Run(const RunOptions &options) {
    Impl &m = *impl_;
    if (options.argv.empty()) Fail("Run() without a command");
    RunResult result;

    // Built in layers, later ones winning: the default PATH, the sanitizer options of this
    // process, the sleep shim, then the caller's values. Nothing else of the test's environment
    // gets in, because of --clearenv below.
    std::map<std::string, std::string> env = {{"PATH", kDefaultPath}};
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = std::getenv(name)) env[name] = value;
    if (options.instantWaits) {
        env["LD_PRELOAD"] = ToolPath(kNoSleepShim);
        env["BREN_SLEEP_LOG"] = kSleepLog;
        // The shim is not a sanitizer runtime; ASan must not insist on being first.
        std::string asan = env.count("ASAN_OPTIONS") ? env["ASAN_OPTIONS"] + ":" : "";
        env["ASAN_OPTIONS"] = asan + "verify_asan_link_order=0";
    }
    for (const auto &[key, value] : options.env) env[key] = MoveTreePaths(value, m.trees);
    ::unlink((m.root + kSleepLog).c_str());

    // bubblewrap performs its mount operations in the order given, and a later one covers an
    // earlier one at the same place. So the root comes first, then /usr, /proc and /dev, and the
    // single entries inside them last.
    std::vector<std::string> args = {kBwrap,        "--die-with-parent", "--unshare-ipc", "--unshare-uts",
                                     "--unshare-pid", "--unshare-net",   "--cap-add",     "ALL",
                                     "--bind",        m.root,            "/",             "--overlay-src",
                                     "/usr",          "--overlay",       m.upper,         m.work,
                                     "/usr"};
    if (options.proc) {
        // The kernel's tunables and the SysRq trigger act on the host, whatever
        // the namespaces: read-only inside.
        args.insert(args.end(), {"--proc", "/proc", "--ro-bind", "/proc/sys", "/proc/sys", "--ro-bind-try",
                                 "/proc/sysrq-trigger", "/proc/sysrq-trigger"});
    }
    // Must follow --proc and the read-only /proc/sys, which would otherwise cover it. This one
    // folder is writable again, but holds the staged copies.
    args.insert(args.end(), {"--bind", m.kernel, "/proc/sys/kernel"});
    // Staged /proc files and /dev entries, bound one by one over the real ones.
    auto stage = [&](const std::string &stageDir, const std::string &prefix, bool dev) {
        // Walks the staging directory with a stack of relative paths instead of recursion,
        // starting from "" for the directory itself.
        std::vector<std::pair<std::string, bool>> entries;  // (relative path, is dir)
        std::vector<std::string> todo = {""};
        while (!todo.empty()) {
            std::string rel = todo.back();
            todo.pop_back();
            DIR *d = ::opendir((stageDir + rel).c_str());
            if (d == nullptr) continue;
            while (struct dirent *e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                std::string child = rel + "/" + name;
                std::optional<struct stat> st = LstatHost(stageDir + child);
                if (!st) continue;
                entries.emplace_back(child, S_ISDIR(st->st_mode));
                if (S_ISDIR(st->st_mode)) todo.push_back(child);
            }
            ::closedir(d);
        }
        // Sorting puts a directory ahead of its content ("/a" before "/a/b"), so it is made with
        // 0755 before something is bound inside it.
        std::sort(entries.begin(), entries.end());
        for (const auto &[rel, isDir] : entries) {
            // Directories are made under /dev only; /proc is a kernel file system where none can
            // be created, so a staged file there needs an existing entry to cover. --dev-bind
            // keeps device nodes usable, which a plain --bind does not.
            if (isDir && dev) args.insert(args.end(), {"--perms", "0755", "--dir", prefix + rel});
            else if (!isDir) args.insert(args.end(), {dev ? "--dev-bind" : "--bind", stageDir + rel, prefix + rel});
        }
    };
    stage(m.procStage, "/proc", false);
    // Sets up a fresh, minimal /dev, so the staged devices, loop devices and /dev/log have to come
    // after it.
    args.insert(args.end(), {"--dev", "/dev"});
    stage(m.devStage, "/dev", true);
    for (const Loop &loop : m.loops) {
        // bubblewrap would create missing parents 0700, closed to other users.
        for (std::string dir = Parent(loop.devicePath); Under(dir, "/dev") && dir != "/dev"; dir = Parent(dir))
            args.insert(args.end(), {"--perms", "0755", "--dir", dir});
        args.insert(args.end(), {"--dev-bind", loop.HostName(), loop.devicePath});
    }
    args.insert(args.end(), {"--bind", m.socketPath, "/dev/log"});
    // Mount points made here rather than by bubblewrap, which would make
    // their parents 0700 and shut ordinary users out.
    auto mountPoint = [&](const std::string &inRoot, bool file) {
        // Works on the host's side of the root, before bubblewrap starts. A file target gets an
        // empty file as the place to bind over, folders get 0755, and what an earlier run created
        // is used again.
        std::string cur = m.root;
        std::vector<std::string> parts = SplitPath(inRoot);
        for (size_t i = 0; i < parts.size(); ++i) {
            cur += "/" + parts[i];
            if (file && i + 1 == parts.size()) {
                if (!LstatHost(cur)) WriteHostFile(cur, "", 0644);
            } else if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
                FailErrno("mkdir " + cur);
            } else {
                ::chmod(cur.c_str(), 0755);
            }
        }
    };
    for (const std::string &dir : m.trees) {
        mountPoint(kTreesDir + dir, false);
        args.insert(args.end(), {"--ro-bind", dir, kTreesDir + dir});
    }
    for (const std::string &tool : {kStandInProgram, kNoSleepShim, kExecProgram}) {
        mountPoint(ToolPath(tool), true);
        args.insert(args.end(), {"--ro-bind", tool, ToolPath(tool)});
    }
    args.insert(args.end(), {"--chdir", MoveTreePaths(options.cwd, m.trees)});
    if (!options.hostname.empty()) args.insert(args.end(), {"--hostname", options.hostname});
    args.push_back("--clearenv");
    for (const auto &[key, value] : env) args.insert(args.end(), {"--setenv", key, value});
    // "3" is the descriptor onto which the child below puts the write end of statusPipe. The
    // helper's report there tells the command's own end apart from a failure of bubblewrap.
    args.insert(args.end(), {"--", ToolPath(kExecProgram), "3"});
    for (const std::string &arg : options.argv) args.push_back(MoveTreePaths(arg, m.trees));

    // Input comes from a file and not a pipe: nothing has to be fed while output is being read,
    // and the program sees end of file after the text.
    std::string stdinPath = m.base + "/stdin";
    WriteHostFile(stdinPath, options.stdinText, 0600);
    int outPipe[2], errPipe[2], statusPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(statusPipe, O_CLOEXEC) != 0)
        FailErrno("pipe");
    // The argument and environment arrays are complete before the fork. `args` must not change
    // afterwards, as cargv points into its strings.
    std::vector<char *> cargv;
    for (const std::string &a : args) cargv.push_back(const_cast<char *>(a.c_str()));
    cargv.push_back(nullptr);
    std::string bwrapPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char *cenv[] = {bwrapPath.data(), nullptr};

    // Started before the program, so the socket is being emptied from the first message on. Its
    // destructor ends the thread if something below throws.
    SyslogReader reader(m.logSocket);
    pid_t pid = ::fork();
    if (pid < 0) FailErrno("fork");
    // With the reader thread running, the child may only make plain system calls before execve, as
    // another thread could have held a lock at the fork. Both processes call setpgid, so the group
    // exists for the later kill whichever runs first. Descriptors from 4 up are closed, leaving 0
    // to 2 and the status pipe.
    if (pid == 0) {
        ::setpgid(0, 0);
        int in = ::open(stdinPath.c_str(), O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(outPipe[1], 1) < 0 || ::dup2(errPipe[1], 2) < 0 ||
            ::dup2(statusPipe[1], 3) < 0)
            ::_exit(125);
        ::close_range(4, ~0U, 0);
        ::execve(kBwrap.c_str(), cargv.data(), cenv);
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(statusPipe[1]);

    std::string statusText;
    struct Stream {
        int fd;
        std::string *sink;
    } streams[3] = {{outPipe[0], &result.stdoutText}, {errPipe[0], &result.stderrText}, {statusPipe[0], &statusText}};
    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    bool killed = false;
    // Reads all three pipes together, so that a full one cannot block the program while another is
    // being read. The loop ends when each has reached end of file, not when the process exits.
    for (;;) {
        std::vector<struct pollfd> fds;
        for (const Stream &s : streams)
            if (s.fd >= 0) fds.push_back({s.fd, POLLIN, 0});
        if (fds.empty()) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // On the first expiry the whole process group is killed, and what is still in the pipes is
        // read for up to 10 more seconds. `killed` keeps the second expiry from starting this
        // over.
        if (left.count() <= 0) {
            if (killed) break;  // output still open 10 s after the kill: give up on it
            ::kill(-pid, SIGKILL);
            killed = true;
            result.timedOut = true;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            continue;
        }
        // Waits at most one second at a time, so the deadline is looked at again regularly; the
        // cap also keeps a long timeout within an int.
        int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) FailErrno("poll");
        for (Stream &s : streams) {
            if (s.fd < 0) continue;
            // Closed streams are missing from `fds`, so positions do not correspond and the
            // descriptor has to be searched for. POLLHUP matters because a closed pipe without
            // data may report nothing else.
            auto it = std::find_if(fds.begin(), fds.end(), [&](const struct pollfd &p) { return p.fd == s.fd; });
            if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            ssize_t n = ::read(s.fd, buf, sizeof buf);
            if (n > 0) {
                s.sink->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(s.fd);
                s.fd = -1;
            }
        }
    }
    // Reached with open pipes only after giving up on a killed run.
    for (Stream &s : streams)
        if (s.fd >= 0) ::close(s.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Stopped only after waitpid(), so what the finished program logged is already in the socket's
    // queue for the last drain.
    result.logs = reader.Stop();

    int value = 0;
    // The helper's report decides: "exit 3" gives exitStatus 3, "signal 9" gives signal 9. It is
    // used after a timeout too, so timedOut may be set together with either. With no report and no
    // timeout, the command never got going, and the cause goes into sandboxError.
    if (std::sscanf(statusText.c_str(), "exit %d", &value) == 1) {
        result.exitStatus = value;
    } else if (std::sscanf(statusText.c_str(), "signal %d", &value) == 1) {
        result.signal = value;
    } else if (!result.timedOut) {
        result.sandboxError = "bwrap ended with " +
                              (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                                 : "signal " + std::to_string(WTERMSIG(status))) +
                              " before the command reported: " + result.stderrText;
    }

    // One line per call, "name seconds.nanoseconds". The file is missing when the shim was off or
    // nothing slept, which leaves the list empty.
    std::ifstream sleeps(m.root + kSleepLog);
    std::string function, seconds;
    while (sleeps >> function >> seconds) {
        SleepCall call;
        call.function = function;
        size_t dot = seconds.find('.');
        long long whole = std::atoll(seconds.substr(0, dot).c_str());
        // The digits after the point are read as a count of nanoseconds, so all nine are needed:
        // "2.500000000" is 2.5 s, while "2.5" would be 2 s and 5 ns.
        long long nanos = dot == std::string::npos ? 0 : std::atoll(seconds.substr(dot + 1).c_str());
        call.duration = std::chrono::seconds(whole) + std::chrono::nanoseconds(nanos);
        result.sleeps.push_back(call);
    }
    return result;
}

// True in a process started by RunSelf(). The name is a literal and not kInnerMarker because
// TreePath() may run before that constant is constructed; the two must stay equal.
bool InSandbox() {
    const char *marker = std::getenv("BREN_SANDBOX_INNER");
    return marker != nullptr && std::string(marker) == "1";
}

// Takes one absolute host path and puts the prefix in front without checking that it lies in a
// tree: "/b/x" gives "/.harness/b/x" inside and "/b/x" outside. The literal must stay equal to
// kTreesDir.
std::string TreePath(const std::string &hostPath) {
    // No namespace-scope strings here: kUpdater calls this during static
    // initialisation, maybe before this file's constants exist.
    return InSandbox() ? "/.harness" + hostPath : hostPath;
}

// A skipped test ends with status 0, just like a passed one, so the summary line that googletest
// prints has to be looked for.
bool InnerSkipped(const RunResult &inner) {
    return inner.Exited(0) && inner.stdoutText.find("[  SKIPPED ] 1 test") != std::string::npos;
}

bool ExpectInnerPassed(const RunResult &inner) {
    std::cout << "---- inside the sandbox ----\n" << inner.stdoutText;
    if (!inner.stderrText.empty()) std::cout << "---- inner stderr ----\n" << inner.stderrText;
    std::cout << "---- end of the inner run ----" << std::endl;
    // Status 0 alone is not enough: a filter that matches no test, or a test that was skipped,
    // also exits with 0 but reports 0 passed tests. Exactly one passed test is required, so this
    // suits runs of a single test.
    bool passed = inner.Exited(0) && inner.stdoutText.find("[  PASSED  ] 1 test.") != std::string::npos;
    // Records a failure without ending the outer test; the return value lets the caller stop on
    // its own.
    if (!passed) ADD_FAILURE() << "the test failed inside the sandbox: " << inner.Describe();
    return passed;
}

}  // namespace bren::sandbox
