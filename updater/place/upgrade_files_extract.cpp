#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/cksum.h"
#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "place/place.h"
#include "place/place_internal.h"
#include "progress/progress.h"
#include "updater.h"

namespace {

// Room kept free on the volume beyond the unpacked images.
constexpr unsigned long long kReserveKiB = 10239;
constexpr int kDecompressShare = 70;

std::string PatchPath(const char *szName) { return std::string(g_szPatchDir) + "/" + szName; }
std::string VolumePath(const char *szName) { return std::string(g_szTargetVolume) + "/" + szName; }

bool Exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Runs "/bin/mv -f src dst" by argument vector: no name can change what runs.
bool Move(const std::string &src, const std::string &dst) {
    return BLIBCExec("/bin/mv", "-f", src.c_str(), dst.c_str(), nullptr) == 0;
}

std::string MoveCommand(const std::string &src, const std::string &dst) { return "/bin/mv -f " + src + " " + dst; }

bool ShouldDecompress(const PatchVersionInfo *pPatch, int fExtract) {
    if (fExtract == 1) return true;
    const unsigned long long needed = pPatch->cbExtractKiB + pPatch->cbPackageExtractKiB +
                                      pPatch->cbIndexDbExtractKiB + pPatch->cbHdPackExtractKiB;
    if (static_cast<long long>(needed) <= 0) {
        BLOG_ERR("Bad parameters %lld", static_cast<long long>(needed));
        return false;
    }
    struct statfs sfs;
    if (::statfs(g_szTargetVolume, &sfs) != 0) {
        BLOG_ERR("Failed to statfs %s [%m]", g_szTargetVolume);
        return false;
    }
    const unsigned long long freeKiB =
        static_cast<unsigned long long>(sfs.f_bsize) * static_cast<unsigned long long>(sfs.f_bavail) / 1024;
    if (freeKiB > needed + kReserveKiB) return true;
    BLOG_ERR("Require %llu KB > free space %llu KB", needed + kReserveKiB + 1, freeKiB);
    return false;
}

// Decompression fills the first 70 per cent.  An unknown unpacked size (0)
// shows 0 rather than dividing by it.
void DecompressProgress(const std::string &tar, uint64_t cbExtractKiB) {
    struct stat st;
    if (::stat(tar.c_str(), &st) != 0) {
        if (errno != ENOENT) BLOG_ERR("failed to stat %s, err=%m", tar.c_str());
        return;
    }
    int value = 0;
    if (cbExtractKiB > 0) {
        const uint64_t percent = static_cast<uint64_t>(st.st_size) / 1024 * 100 / cbExtractKiB;
        // Whole numbers: 70 per cent of 70 is 49, never 48.99.
        value = percent >= 100 ? kDecompressShare : static_cast<int>(percent * kDecompressShare / 100);
    }
    UpdateProgressSet('C', value);
}

// Waits for the decompression child, writing progress about once a second.
// The wait ends as soon as the child does (its pidfd becomes readable); on
// kernels without pidfds it falls back to polling once a second.  true with
// *pStatus when the child was reaped.
bool WaitWithProgress(pid_t pid, const std::string &tar, uint64_t cbExtractKiB, int *pStatus) {
    bren::UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        DecompressProgress(tar, cbExtractKiB);
        if (pidfd) {
            struct pollfd pfd = {pidfd.get(), POLLIN, 0};
            if (::poll(&pfd, 1, 1000) < 0 && errno != EINTR) pidfd.reset();
        } else {
            ::poll(nullptr, 0, 1000);
        }
        pid_t done = ::waitpid(pid, pStatus, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return false;
    }
}

// "/usr/bin/xz -cd hda1.tgz > BrenUpgrade.tar" without a shell: the child
// opens the output itself, so no path reaches a command line.
bool Decompress(const PatchVersionInfo *pPatch, const std::string &tar) {
    BLOG_ERR("Decompress %s to %s", PATCH_ROOT_ARCHIVE, UPGRADE_ROOT_TAR);
    const std::string src = PatchPath(PATCH_ROOT_ARCHIVE);
    const std::string command = "/usr/bin/xz -cd " + src + " > " + tar;
    char *const argv[] = {const_cast<char *>("/usr/bin/xz"), const_cast<char *>("-cd"),
                          const_cast<char *>(src.c_str()), nullptr};

    pid_t pid = BLIBCProcFork();
    if (pid < 0) {
        BLOG_ERR("BLIBCProcFork fail" BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return false;
    }
    if (pid == 0) {
        int fd = ::open(tar.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0666);
        if (fd >= 0 && ::dup2(fd, STDOUT_FILENO) >= 0) {
            if (fd != STDOUT_FILENO) ::close(fd);
            ::execv(argv[0], argv);
        }
        BLOG_ERR("UPDTExecute(%s) fail.", command.c_str());
        ::_exit(1);
    }

    int status = 0;
    if (!WaitWithProgress(pid, tar, pPatch->cbExtractKiB, &status)) {
        BLOG_ERR("failed to wait for %s: %m", command.c_str());
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        BLOG_ERR("UPDTExecute(%s) fail.", command.c_str());
        return false;
    }
    return true;
}

bool MoveArchive(const std::string &tgz) {
    BLOG_ERR("Move %s to %s", PATCH_ROOT_ARCHIVE, UPGRADE_ROOT_TGZ);
    const std::string src = PatchPath(PATCH_ROOT_ARCHIVE);
    if (Move(src, tgz)) return true;
    BLOG_ERR("UPDTExecute(%s) fail.", MoveCommand(src, tgz).c_str());
    return false;
}

// The last line that the platform's cksum prints for szName (in the working
// directory), without its newline.  A tool that fails, prints nothing or
// prints a NUL byte gives no line: a checksum file must never carry a
// broken one.
bool CksumLine(const char *szName, std::string *pLine) {
    FILE *fp = BLIBCPopen("/usr/bin/cksum", "r", "-o", "3", szName, nullptr);
    if (!fp) {
        BLOG_ERR("cksum popen failed!");
        return false;
    }
    const bool text = updater::place::CksumLastLineRead(fp, pLine);
    int status = BLIBCPclose(fp);
    if (status != 0 || !text || pLine->empty()) {
        BLOG_ERR("cksum of %s failed, status=%d, output %s", szName, status,
                 !text ? "not text" : pLine->empty() ? "empty" : "kept");
        return false;
    }
    return true;
}

// The next boot reads the line, so it is replaced whole and reaches the
// disk; the file gets the mode a plain create would give it.
bool WriteLine(const std::string &path, const std::string &text) {
    bren::FileReplacement out;
    if (!out.Create(path.c_str())) {
        BLOG_ERR("Failed to open file %s", path.c_str());
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), out.Stream()) != text.size()) {
        BLOG_ERR("writing unequal bytes to file");
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    switch (out.Commit({.setMode = true, .mode = 0666 & ~mask})) {
    case bren::ReplaceStep::Done: return true;
    case bren::ReplaceStep::Flush: BLOG_ERR("Failed to flush file: %m"); return false;
    case bren::ReplaceStep::Sync: BLOG_ERR("Failed to sync file: %m"); return false;
    case bren::ReplaceStep::Rename: BLOG_ERR("Failed to rename file %s: %m", path.c_str()); return false;
    default: BLOG_ERR("Failed to close file: %m"); return false;
    }
}

// The checksum line of the archive in the archive's directory.  The line
// names the archive by its base name, so cksum runs in that directory; the
// working directory is restored on every path.
bool ChecksumFileWrite(const std::string &archive) {
    char szHome[PATH_MAX];
    if (!::getcwd(szHome, sizeof szHome)) {
        BLOG_ERR("Failed to getcwd [%m]");
        return false;
    }
    const size_t slash = archive.rfind('/');
    const std::string dir = slash == 0 ? "/" : archive.substr(0, slash);
    const std::string base = archive.substr(slash + 1);
    if (::chdir(dir.c_str()) != 0) {
        BLOG_ERR("Failed to chdir [%m]");
        return false;
    }
    bool homeOk = true;
    {
        bren::ScopeExit goHome([&] {
            if (::chdir(szHome) != 0) {
                BLOG_ERR("Failed to chdir back to %s [%m]", szHome);
                homeOk = false;
            }
        });
        if (BLIBCFileIsRegular(base.c_str()) != 1) {
            BLOG_ERR("%s not exists!", base.c_str());
            return false;
        }
        std::string line;
        if (!CksumLine(base.c_str(), &line)) return false;
        int64_t offset = -1;
        int64_t value = 0;
        int64_t size = 0;
        if (BLIBCFileStatSize(base.c_str(), &offset, &value, &size) != 0) {
            BLOG_ERR("Failed to calculate checksum of %s", base.c_str());
            return false;
        }
        char szSample[64];
        std::snprintf(szSample, sizeof szSample, " %ld %ld\n", static_cast<long>(size + offset),
                      static_cast<long>(value));
        if (!WriteLine(dir + "/" + UPGRADE_CHECKSUM, line + szSample)) return false;
    }
    if (!homeOk) return false;
    BLOG_ERR("checksum of %s is written", archive.c_str());
    return true;
}

// The root archive and its checksum file: the only essential placement.
bool RootArchivePlace(const PatchVersionInfo *pPatch, int fExtract) {
    std::string archive;
    if (ShouldDecompress(pPatch, fExtract)) {
        archive = VolumePath(UPGRADE_ROOT_TAR);
        if (!Decompress(pPatch, archive)) return false;
    } else {
        archive = VolumePath(UPGRADE_ROOT_TGZ);
        if (!MoveArchive(archive)) return false;
    }
    if (!ChecksumFileWrite(archive)) {
        BLOG_ERR("Failed to write checksum file");
        BLOG_ERR("Failed to write checksum of %s under %s", archive.c_str(), g_szTargetVolume);
        return false;
    }
    return true;
}

// The package, index and hardware-pack images: a failure is logged and the
// upgrade goes on.
void ImagesMove() {
    static const struct {
        const char *szPatchName;
        const char *szUpgradeName;
    } kImages[] = {
        {PATCH_PACKAGES, UPGRADE_PACKAGES},
        {PATCH_INDEXDB, UPGRADE_INDEXDB},
        {PATCH_HDPACK, UPGRADE_HDPACK},
    };
    for (const auto &image : kImages) {
        const std::string src = PatchPath(image.szPatchName);
        if (!Exists(src)) continue;
        // A package folder left by an earlier upgrade that never booted
        // would take the new one inside it, where the next boot never looks.
        const std::string dst = VolumePath(image.szUpgradeName);
        if (image.szUpgradeName == std::string(UPGRADE_PACKAGES) && Exists(dst) &&
            BLIBCExec("/bin/rm", "-rf", dst.c_str(), nullptr, nullptr) != 0)
            BLOG_ERR("remove %s fail [%m]", dst.c_str());
        if (!Move(src, dst))
            BLOG_ERR("mv %s to %s/%s fail.", image.szPatchName, g_szTargetVolume, image.szUpgradeName);
    }
}

void SasToolMove() {
    const std::string src = PatchPath(PATCH_SAS_TOOL);
    if (!Exists(src)) return;
    const std::string dst = VolumePath(UPGRADE_SAS_TOOL);
    if (Exists(dst) && BLIBCExec("/bin/rm", "-rf", dst.c_str(), nullptr, nullptr) != 0)
        BLOG_ERR("remove %s fail [%m]", dst.c_str());
    if (!Move(src, dst)) BLOG_ERR("%s fail.", MoveCommand(src, dst).c_str());
}

int Extract(const PatchVersionInfo *pPatch, int fExtract) {
    if (!pPatch) return -1;
    if (Exists(PatchPath(PATCH_ROOT_ARCHIVE)) && !RootArchivePlace(pPatch, fExtract)) return -1;
    UpdateProgressSet('C', kDecompressShare);
    ImagesMove();
    SasToolMove();
    return 0;
}

}  // namespace

int UpgradeFilesExtract(const PatchVersionInfo *pPatch, int fExtract) {
    int result;
    try {
        result = Extract(pPatch, fExtract);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while placing the release on %s", g_szTargetVolume);
        result = -1;
    }
    // The next boot must never find a half-placed release.
    if (result != 0) OldUpgradeFilesRemove();
    return result;
}
