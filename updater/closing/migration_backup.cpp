#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "closing/closing.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "hw/system.h"
#include "place/place.h"

namespace {

constexpr int kMaxNames = 32;
// The copy keeps the patch's relative names: it runs in the patch directory.
constexpr unsigned int kCopyFlags = 0xAB;

// The room it reports is advisory only: the copy is tried whatever it
// says.  A volume that cannot be examined at all fails the backup.
bool SpaceCheck(char (*rgszName)[256], int count) {
    struct statfs sfs;
    if (::statfs(ROOT_MOUNT_POINT, &sfs) != 0) {
        BLOG_ERR("failed to statfs %s", ROOT_MOUNT_POINT);
        BLOG_ERR("not enough space for backup bren image.");
        return false;
    }
    long long avail = static_cast<long long>(sfs.f_bavail) * static_cast<long long>(sfs.f_bsize);
    for (int i = 0; i < count; ++i) {
        struct stat st;
        if (::stat(rgszName[i], &st) != 0) {
            BLOG_ERR("can't stat file %s", rgszName[i]);
            break;
        }
        avail -= 512LL * static_cast<long long>(st.st_blocks);
    }
    if (avail < 0) BLOG_ERR("not enough space.");
    return true;
}

// The recover list is created anew, exclusively and without following a
// link planted in /tmp; 0644 because the copy into the installed system
// keeps its mode.
bool RecoverListCreate() {
    bren::UniqueFd fd(bren::CreateFreshNoFollow(MIGRATION_RECOVER_LIST, O_WRONLY, 0644));
    if (!fd || ::fchmod(fd.get(), 0644) != 0) {
        BLOG_ERR("failed to create %s [%m]", MIGRATION_RECOVER_LIST);
        return false;
    }
    return true;
}

// Appends the patch's checksum lines for szName to the recover list, as
// "grep -i NAME checksum.bren >> LIST" does, without a shell.
bool ChecksumLinesAppend(const char *szPatchDir, const char *szName) {
    const std::string list = std::string(szPatchDir) + "/checksum.bren";
    FILE *grep = BLIBCPopen("/bin/grep", "r", "-i", "--", szName, list.c_str(), nullptr);
    if (!grep) {
        BLOG_ERR("failed to get checksum, file(%s), Error[%d]", szName, -1);
        return false;
    }
    bren::UniqueFd out(bren::OpenRegularNoFollow(MIGRATION_RECOVER_LIST, O_WRONLY | O_APPEND));
    bool written = static_cast<bool>(out);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, grep)) > 0)
        if (written && !bren::WriteAll(out.get(), buf, n)) written = false;
    int status = BLIBCPclose(grep);
    int exitStatus = status > 0 ? (status >> 8) & 0xFF : status;
    if (status != 0 || !written) {
        BLOG_ERR("failed to get checksum, file(%s), Error[%d]", szName, written ? exitStatus : -1);
        return false;
    }
    return true;
}

bool Backup(const char *szPatchDir, char (*rgszName)[256], int count) {
    const std::string dest = std::string(ROOT_MOUNT_POINT) + MIGRATION_PATCH_DIR;
    if (!SpaceCheck(rgszName, count)) return false;

    int status = BLIBCExec("/bin/rm", "-rf", dest.c_str(), nullptr, nullptr);
    if (status != 0) BLOG_ERR("fail to clear bren boot folder (%s). WEXITSTATUS()=%d", dest.c_str(), status);
    status = BLIBCExecl("/bin/mkdir", PROC_FORK_DEFAULT, "-p", "-m", "0755", dest.c_str(), nullptr);
    if (status != 0) {
        BLOG_ERR("fail to create bren boot folder (%s). WEXITSTATUS()=%d", dest.c_str(), status);
        BLOG_ERR("fail to make bren boot folder (%s).", dest.c_str());
        return false;
    }
    if (!RecoverListCreate()) return false;

    for (int i = 0; i < count; ++i) {
        if (BLIBCExecl("/bin/cp", kCopyFlags, "-rf", rgszName[i], dest.c_str(), nullptr) != 0) {
            BLOG_ERR("fail to backup image files. file(%s), to path(%s)", rgszName[i], dest.c_str());
            return false;
        }
        if (!ChecksumLinesAppend(szPatchDir, rgszName[i])) return false;
    }
    // Nothing gathered means nothing the recover check could verify.
    if (count == 0) {
        BLOG_ERR("failed to update recover patch checksum");
        return false;
    }
    const std::string checksum = dest + "/checksum.bren";
    if (BLIBCExecl("/bin/cp", kCopyFlags, "-af", MIGRATION_RECOVER_LIST, checksum.c_str(), nullptr) != 0) {
        BLOG_ERR("failed to update recover patch checksum");
        return false;
    }
    return true;
}

int Run(const char *szPatchDir) {
    char rgszName[kMaxNames][256];
    int count = 0;
    if (PatchFileList(".", rgszName, sizeof rgszName, &count) != 0) {
        BLOG_ERR("fail to get system patch file names");
        return -1;
    }
    const std::string dest = std::string(ROOT_MOUNT_POINT) + MIGRATION_PATCH_DIR;
    char szDevice[256] = "";
    if (BRENDiskSysDevicePathGet(szDevice, sizeof szDevice) != 0 || RootPartitionMount(szDevice) != 0) {
        BLOG_ERR("fail to mount root partition at %s", ROOT_MOUNT_POINT);
        return -1;
    }
    bren::ScopeExit unmount([] { UpdaterUmount(ROOT_MOUNT_POINT); });
    bool ok = Backup(szPatchDir, rgszName, count);
    if (ok) BLOG_ERR("successfully backup image for System Migration in path (%s).", dest.c_str());
    else BLOG_ERR("fail to back up image to %s", dest.c_str());
    return ok ? 0 : -1;
}

}  // namespace

int MigrationBackup(const char *szPatchDir) {
    if (!szPatchDir) {
        BLOG_ERR("parameter cannot be NULL");
        return -1;
    }
    try {
        return Run(szPatchDir);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory during the migration backup");
        return -1;
    }
}
