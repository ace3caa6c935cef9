#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "closing/closing.h"
#include "core/log.h"
#include "core/util.h"

namespace {

// Files the migration copy leaves out: the release archives that are placed
// elsewhere, and the tools that only this upgrade runs.
const std::string_view kExcluded[] = {
    "hda1.tgz",          "indexdb.txz",  "brenhdpack_img.txz", "checksum.bren", "Brenmoor.sig",
    "updater_manutil",   "createvolume", "SkipCheckPackingMatch", "RedBoot.msys", "configupdate",
};
constexpr std::string_view kKeptDir = "sas_fw_upgrade_tool";
constexpr size_t kRow = 256;

// The entry's type without following a symbolic link.
unsigned char EntryType(DIR *dir, const dirent *entry) {
    if (entry->d_type != DT_UNKNOWN) return entry->d_type;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    if (S_ISREG(st.st_mode)) return DT_REG;
    if (S_ISDIR(st.st_mode)) return DT_DIR;
    return DT_UNKNOWN;
}

bool Wanted(DIR *dir, const dirent *entry) {
    const std::string_view name(entry->d_name);
    switch (EntryType(dir, entry)) {
    case DT_DIR: return name == kKeptDir;
    case DT_REG:
        for (std::string_view excluded : kExcluded)
            if (name == excluded) return false;
        return true;
    default: return false;
    }
}

}  // namespace

int PatchFileList(const char *szDir, char (*rgszName)[256], size_t cbTable, int *pCount) {
    if (!szDir || !rgszName || !pCount || cbTable == 0) {
        BLOG_ERR("parameter cannot be NULL");
        return -1;
    }
    bren::UniqueDir dir(::opendir(szDir));
    if (!dir) {
        BLOG_ERR("failed to open %s directory", szDir);
        return -5;
    }
    *pCount = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (!Wanted(dir.get(), entry)) continue;
        // Only whole rows count: a table whose size is no multiple of a row
        // must not be written past its end.
        if (cbTable < (static_cast<size_t>(*pCount) + 1) * kRow) {
            BLOG_ERR("not enough space for rgszPathInfo[][]");
            return -7;
        }
        std::snprintf(rgszName[*pCount], kRow, "%s", entry->d_name);
        ++*pCount;
    }
    return 0;
}
