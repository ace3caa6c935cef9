// The program behind every stand-in tool of the sandbox.  The harness writes a
// two-line shell wrapper at the tool's path that runs
//     bren_standin <config dir> "$0" "$@"
// and this program records the call (see record.h) in the log named by the
// config, then answers as configured:
//   mode "plain"  - prints the configured stdout and stderr texts and exits
//                   with the configured status;
//   mode "script" - runs the configured shell body with the call's arguments
//                   as $1..., the recorded stdin as its stdin and the call's
//                   1-based number in STANDIN_CALL;
//   mode "cksum"  - the platform's checksum tool: "-o 3" selects the POSIX
//                   CRC, which is the only algorithm it knows; prints
//                   "CRC size name" per file, "CRC size" for stdin.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "record.h"

namespace {

constexpr size_t kMaxRecordedStdin = 1 << 20;
// A writer that keeps our stdin open without writing would hang the program
// under test; after this long without data the rest is not waited for.
constexpr int kStdinIdleMs = 5000;

bool ReadFile(const std::string &path, std::string *out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out->clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return n == 0;
        }
        out->append(buf, static_cast<size_t>(n));
    }
}

std::string Config(const std::string &dir, const char *key, const char *fallback = "") {
    std::string value;
    if (!ReadFile(dir + "/" + key, &value)) return fallback;
    return value;
}

bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string ReadStdin() {
    std::string data;
    struct stat st;
    if (fstat(0, &st) != 0 || isatty(0)) return data;
    char buf[65536];
    for (;;) {
        struct pollfd pfd = {0, POLLIN, 0};
        int ready = poll(&pfd, 1, kStdinIdleMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    return data;
}

// Appends the record and answers this call's 1-based number among the calls
// logged so far; the lock keeps parallel calls apart.
unsigned RecordCall(const std::string &logPath, const std::vector<std::string> &argv, const std::string &input) {
    std::string recorded = input.size() > kMaxRecordedStdin ? input.substr(0, kMaxRecordedStdin) : input;
    int fd = open(logPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fprintf(stderr, "bren_standin: cannot open %s: %s\n", logPath.c_str(), strerror(errno));
        exit(125);
    }
    // Any user may call a stand-in: the program under test switches credentials.
    fchmod(fd, 0666);
    flock(fd, LOCK_EX);
    std::string old;
    ReadFile(logPath, &old);
    unsigned call = 1;
    for (char c : old) call += c == '\n';
    if (!WriteAll(fd, bren::sandbox::record::FormatCall(argv, recorded))) {
        fprintf(stderr, "bren_standin: cannot write %s\n", logPath.c_str());
        exit(125);
    }
    flock(fd, LOCK_UN);
    close(fd);
    return call;
}

// POSIX cksum: CRC-32 (polynomial 0x04C11DB7, MSB first) over the data and
// then over the length in as few bytes as it needs, low byte first; inverted.
class PosixCrc {
public:
    PosixCrc()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            table_[i] = c;
        }
    }
    void Add(const unsigned char *p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) crc_ = (crc_ << 8) ^ table_[((crc_ >> 24) ^ p[i]) & 0xFF];
        size_ += n;
    }
    uint32_t Finish()
    {
        uint64_t len = size_;
        while (len != 0) {
            unsigned char b = static_cast<unsigned char>(len & 0xFF);
            crc_ = (crc_ << 8) ^ table_[((crc_ >> 24) ^ b) & 0xFF];
            len >>= 8;
        }
        return ~crc_;
    }
    uint64_t Size() const { return size_; }

private:
    uint32_t table_[256];
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
};

int Cksum(const std::vector<std::string> &args, const std::string &input) {
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        std::string algo;
        if (a == "-o" && i + 1 < args.size()) algo = args[++i];
        else if (a.rfind("-o", 0) == 0 && a.size() > 2) algo = a.substr(2);
        else if (a == "--") {
            files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else {
            files.push_back(a);
            continue;
        }
        if (algo != "3") {
            fprintf(stderr, "cksum: unsupported algorithm '%s'\n", algo.c_str());
            return 1;
        }
    }
    if (files.empty()) {
        PosixCrc crc;
        crc.Add(reinterpret_cast<const unsigned char *>(input.data()), input.size());
        uint32_t value = crc.Finish();
        printf("%u %llu\n", value, static_cast<unsigned long long>(crc.Size()));
        return 0;
    }
    int status = 0;
    for (const std::string &file : files) {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            fprintf(stderr, "cksum: %s: %s\n", file.c_str(), strerror(errno));
            status = 1;
            continue;
        }
        PosixCrc crc;
        unsigned char buf[65536];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) crc.Add(buf, static_cast<size_t>(n));
        int readErr = n < 0 ? errno : 0;
        close(fd);
        if (readErr != 0) {
            fprintf(stderr, "cksum: %s: %s\n", file.c_str(), strerror(readErr));
            status = 1;
            continue;
        }
        uint32_t value = crc.Finish();
        printf("%u %llu %s\n", value, static_cast<unsigned long long>(crc.Size()), file.c_str());
    }
    return status;
}

[[noreturn]] void RunScript(const std::string &logPath, const std::string &body, const std::vector<std::string> &argv,
                            const std::string &input, unsigned call) {
    std::string inputPath = logPath + ".stdin." + std::to_string(getpid());
    int fd = open(inputPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || !WriteAll(fd, input) || lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, 0) < 0) {
        fprintf(stderr, "bren_standin: cannot pass stdin to the script\n");
        exit(125);
    }
    close(fd);
    unlink(inputPath.c_str());
    setenv("STANDIN_CALL", std::to_string(call).c_str(), 1);
    std::vector<char *> shArgv = {const_cast<char *>("sh"), const_cast<char *>("-c"), const_cast<char *>(body.c_str())};
    for (const std::string &a : argv) shArgv.push_back(const_cast<char *>(a.c_str()));
    shArgv.push_back(nullptr);
    execv("/bin/sh", shArgv.data());
    fprintf(stderr, "bren_standin: cannot run /bin/sh: %s\n", strerror(errno));
    exit(126);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bren_standin CONFIG_DIR ARGV0 [ARG...]\n");
        return 125;
    }
    const std::string configDir = argv[1];
    const std::vector<std::string> call(argv + 2, argv + argc);
    const std::vector<std::string> args(call.begin() + 1, call.end());
    const std::string mode = Config(configDir, "mode", "plain");
    const std::string logPath = Config(configDir, "log");
    if (logPath.empty()) {
        fprintf(stderr, "bren_standin: %s has no log\n", configDir.c_str());
        return 125;
    }

    bool wantStdin = Config(configDir, "readstdin", "1") == "1";
    if (mode == "cksum") {
        bool hasFile = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "-o") ++i;
            else if (args[i].rfind("-o", 0) != 0) hasFile = true;
        }
        wantStdin = !hasFile;
    }
    const std::string input = wantStdin ? ReadStdin() : std::string();
    const unsigned number = RecordCall(logPath, call, input);

    if (mode == "script") RunScript(logPath, Config(configDir, "script"), call, input, number);
    if (mode == "cksum") return Cksum(args, input);
    if (!WriteAll(1, Config(configDir, "stdout")) || !WriteAll(2, Config(configDir, "stderr"))) return 125;
    return std::atoi(Config(configDir, "exit", "0").c_str());
}
