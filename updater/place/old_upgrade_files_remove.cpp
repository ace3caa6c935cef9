/*
 * Clears upgrade files and folders, by fixed name, from the volume in g_szTargetVolume. A missing
 * entry is skipped and a failed removal is only logged, so the next one still runs; running out of
 * memory ends the pass early. The caller gets no result either way.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "place/place.h"
#include "updater.h"

namespace {

bool Exists(const std::string &path) {
    struct stat st;
    // lstat does not follow links, so a dangling symlink still counts as present and is removed.
    return ::lstat(path.c_str(), &st) == 0;
}

void RemoveFile(const char *szName) {
    const std::string path = std::string(g_szTargetVolume) + "/" + szName;
    if (Exists(path) && ::unlink(path.c_str()) != 0) BLOG_ERR("unlink %s fail [%m]", path.c_str());
}

void RemoveFolder(const char *szName) {
    const std::string path = std::string(g_szTargetVolume) + "/" + szName;
    if (Exists(path) && BLIBCExec("/bin/rm", "-rf", path.c_str(), nullptr, nullptr) != 0)
        BLOG_ERR("remove %s fail [%m]", path.c_str());
}

}  // namespace

void OldUpgradeFilesRemove() {
    try {
        RemoveFile(UPGRADE_ROOT_TAR);
        RemoveFile(UPGRADE_ROOT_TGZ);
        RemoveFolder(UPGRADE_PACKAGES);
        RemoveFile(UPGRADE_INDEXDB);
        RemoveFile(UPGRADE_HDPACK);
        RemoveFolder(UPGRADE_SAS_TOOL);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while removing the upgrade files of %s", g_szTargetVolume);
    }
}
