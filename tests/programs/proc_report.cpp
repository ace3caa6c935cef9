// bren_proc_report REPORT [ACTION...]
//
// Writes what the process was started with to REPORT (an absolute path, or
// "-" for standard output, or "none"), one "key=value" line each: argv, env,
// cwd, pid, sid, nice, fd (descriptor and what it points at), uid and gid
// (real,effective,saved) and groups.  Then runs the actions in order:
//   out:TEXT    TEXT and a newline on standard output
//   err:TEXT    TEXT and a newline on standard error
//   stdin:PATH  copies standard input to PATH
// A new or regular file appears whole: it is written as "NAME.part" and
// renamed.
//   sleep:N     sleeps N seconds
//   wait:PATH   waits until PATH exists; after 30 seconds exits with 67
//   signal:N    raises signal N
//   exit:N      exits with N
// and exits with 0.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return fds;
    int own = dirfd(dir);
    while (struct dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        int fd = std::atoi(e->d_name);
        if (fd != own) fds.push_back(fd);
    }
    closedir(dir);
    return fds;
}

std::string FdTarget(int fd) {
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    char target[4096];
    ssize_t n = readlink(link, target, sizeof(target) - 1);
    if (n < 0) return "?";
    return std::string(target, static_cast<size_t>(n));
}

void Report(FILE *out, int argc, char **argv) {
    for (int i = 0; i < argc; ++i) std::fprintf(out, "argv=%s\n", argv[i]);
    for (char **e = environ; e && *e; ++e) std::fprintf(out, "env=%s\n", *e);
    char cwd[4096];
    std::fprintf(out, "cwd=%s\n", getcwd(cwd, sizeof(cwd)) ? cwd : "?");
    std::fprintf(out, "pid=%d\n", static_cast<int>(getpid()));
    std::fprintf(out, "sid=%d\n", static_cast<int>(getsid(0)));
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    std::fprintf(out, "nice=%d\n", nice);
    // The report stream's own descriptor is not one the process was given.
    int reportFd = fileno(out) > 2 ? fileno(out) : -1;
    for (int fd : OpenDescriptors()) {
        if (fd != reportFd) std::fprintf(out, "fd=%d %s\n", fd, FdTarget(fd).c_str());
    }
    uid_t ru, eu, su;
    gid_t rg, eg, sg;
    getresuid(&ru, &eu, &su);
    getresgid(&rg, &eg, &sg);
    std::fprintf(out, "uid=%u,%u,%u\n", ru, eu, su);
    std::fprintf(out, "gid=%u,%u,%u\n", rg, eg, sg);
    gid_t groups[256];
    int n = getgroups(256, groups);
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::to_string(groups[i]);
    std::fprintf(out, "groups=%s\n", list.c_str());
}

// A new or regular file is written under a name of its own and then
// renamed: a caller that waits for a detached observer's file to appear
// finds it whole.  Anything else (a device such as /dev/null, a FIFO) is
// written in place and never replaced.
class Output {
public:
    explicit Output(const std::string &path) : path_(path) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) part_ = path + ".part";
        fp_ = std::fopen((part_.empty() ? path_ : part_).c_str(), "w");
    }
    FILE *get() const { return fp_; }
    // Closes the file and gives it its name; true when all went well.
    bool Commit() {
        const bool closed = std::fclose(fp_) == 0;
        fp_ = nullptr;
        return closed && (part_.empty() || std::rename(part_.c_str(), path_.c_str()) == 0);
    }
    ~Output() {
        if (fp_) std::fclose(fp_);
    }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

private:
    std::string path_;
    std::string part_;
    FILE *fp_ = nullptr;
};

bool CopyStdin(const char *path) {
    Output out(path);
    if (!out.get()) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), stdin)) > 0) std::fwrite(buf, 1, n, out.get());
    return out.Commit();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return 64;
    std::string report = argv[1];
    if (report == "-") {
        Report(stdout, argc, argv);
        std::fflush(stdout);
    } else if (report != "none") {
        Output out(report);
        if (!out.get()) return 65;
        Report(out.get(), argc, argv);
        if (!out.Commit()) return 65;
    }
    for (int i = 2; i < argc; ++i) {
        std::string action = argv[i];
        size_t colon = action.find(':');
        std::string verb = action.substr(0, colon);
        std::string arg = colon == std::string::npos ? "" : action.substr(colon + 1);
        if (verb == "out") {
            std::printf("%s\n", arg.c_str());
            std::fflush(stdout);
        } else if (verb == "err") {
            std::fprintf(stderr, "%s\n", arg.c_str());
        } else if (verb == "stdin") {
            if (!CopyStdin(arg.c_str())) return 66;
        } else if (verb == "wait") {
            int waited = 0;
            for (; access(arg.c_str(), F_OK) != 0 && waited < 3000; ++waited) usleep(10000);
            if (waited == 3000) return 67;
        } else if (verb == "sleep") {
            sleep(static_cast<unsigned int>(std::atoi(arg.c_str())));
        } else if (verb == "signal") {
            signal(std::atoi(arg.c_str()), SIG_DFL);
            raise(std::atoi(arg.c_str()));
        } else if (verb == "exit") {
            return std::atoi(arg.c_str());
        }
    }
    return 0;
}
