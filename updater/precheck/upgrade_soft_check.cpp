#include <glob.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "analysis/analysis.h"
#include "core/error.h"
#include "core/file.h"
#include "core/fs.h"
#include "core/list.h"
#include "core/proc.h"
#include "core/str.h"
#include "core/util.h"
#include "core/volume.h"
#include "ha/ccc.h"
#include "hw/disk.h"
#include "hw/disk_compatibility.h"
#include "hw/drive_bundle.h"
#include "precheck/precheck.h"
#include "precheck/precheck_internal.h"
#include "updater.h"

using updater::precheck::Cut;
using updater::precheck::ResultSet;
using updater::precheck::TextGet;

namespace {

struct PackageRow {
    const char *szFolder;
    const char *szDisplay;
};

// The maker's packages that the new release no longer runs.
constexpr PackageRow kIncompatible[] = {
    {"ReelHallClassic", "ReelHall Classic"},
    {"CloudKeep", "CloudKeep"},
    {nullptr, nullptr},
};

// The maker's packages that the new release never supports.
constexpr PackageRow kNeverSupported[] = {
    {"MailDeck", "Mail Deck"},
    {"PhotoVault", "Photo Vault"},
    {"AudioHall", "Audio Hall"},
    {"NoteDesk", "Note Desk"},
    {"WebRelay", "WebRelay"},
    {nullptr, nullptr},
};

constexpr char kInstalledDbDir[] = BREN_DISK_COMPAT_DB_DIR;
constexpr int kInternalVolume = 1;

struct Lists {
    SzList *pIncompatible = nullptr;
    SzList *pNever = nullptr;
    ~Lists() {
        BLIBCSzListFree(pIncompatible);
        BLIBCSzListFree(pNever);
    }
};

void PackagesCollect(const PackageRow *rows, SzList **ppList) {
    for (const PackageRow *r = rows; r->szFolder; ++r) {
        const std::string enabled = std::string("/var/packages/") + r->szFolder + "/enabled";
        if (!BLIBCFileIsRegular(enabled.c_str())) continue;
        const std::string item =
            Cut(std::string("<li style=\"list-style-position: inside;\">") + r->szDisplay + "</li>", 1024);
        if (BLIBCSzListPush(ppList, item.c_str()) < 0) BLOG_ERR("Failed to append %s to list", r->szDisplay);
    }
}

std::string ListJoin(const SzList *pList, const char *szWhich) {
    char szJoined[2048] = "";
    if (BLIBCSzListDump2Str(pList, "", szJoined, sizeof szJoined) < 0) {
        BLOG_ERR("Failed to dump %s list to string", szWhich);
    }
    return szJoined;
}

std::string PackageNote(const char *szStrings, const Lists &lists) {
    const bool fIncompatible = lists.pIncompatible->nItem > 0;
    const bool fNever = lists.pNever->nItem > 0;
    if (!fIncompatible && !fNever) return std::string();
    const std::string incompatibleText = TextGet(szStrings, "incompatible_desc", 512);
    const std::string neverText = TextGet(szStrings, "never_support_desc", 512);
    const std::string incompatibleItems = ListJoin(lists.pIncompatible, "incompatible");
    const std::string neverItems = ListJoin(lists.pNever, "never_support");
    std::string note;
    if (fIncompatible) note += incompatibleText + incompatibleItems + "<br>";
    if (fNever) note += neverText + neverItems + "<br>";
    return Cut(note, 8192);
}

int CheckPackageSizeFullVolume(uint64_t cbPackageKiB) {
    static const char kName[] = "CheckPackageSizeFullVolume";
    int result = -1;
    SzList *pPaths = BLIBCSzListAlloc(1024);
    bren::ScopeExit freePaths([&] { BLIBCSzListFree(pPaths); });
    const FS_PATH_FILTER filter{"/volume", FS_PATH_ENUM_RW};
    if (!pPaths || BRENFSPathEnum(&filter, &pPaths) < 0) {
        BLOG_ERR("Failed to enumerate file system path, errno=%d \n", BLIBCErrGet());
    } else {
        int cInternal = 0;
        int cOther = 0;
        for (int i = 0; i < pPaths->nItem; ++i) {
            const char *szPath = BLIBCSzListGet(pPaths, i);
            int number = 0;
            int kind = 0;
            if (BRENVolumePathParse(szPath, &number, &kind) != 1 || kind != kInternalVolume) {
                ++cOther;
                continue;
            }
            ++cInternal;
            if (BRENFSGetFsAvailSize(szPath) / 1024 > 2 * cbPackageKiB) {
                result = 0;
                break;
            }
        }
        if (cInternal == 0) {
            result = 0;
        } else {
            BLOG_ERR("[%s] Find [%d] internal volume, external volume count= [%d]", kName, pPaths->nItem,
                     cOther);
        }
    }
    BLOG_ERR("%s, err=%d", kName, result);
    return result;
}

std::string FullVolumeNote(const char *szStrings, const PatchVersionInfo &patch) {
    if (CheckPackageSizeFullVolume(patch.cbPackageExtractKiB) != -1) return std::string();
    return Cut(TextGet(szStrings, "full_volume_desc", 512) + "<br>", 512);
}

std::string DeskworkNote(const char *szStrings) {
    static const char kInfo[] = "/var/packages/Tabulon/INFO";
    if (::access(kInfo, F_OK) != 0) return std::string();
    char szVersion[32] = "";
    if (BLIBCFileGetKeyValue(kInfo, "version", szVersion, sizeof szVersion, 0) <= 0) {
        BLOG_ERR("Failed to get Deskwork version " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return std::string();
    }
    SzList *pList = BLIBCSzListAlloc(32);
    if (!pList) {
        BLOG_ERR("Failed to allocate memory " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return std::string();
    }
    bren::ScopeExit freeList([&] { BLIBCSzListFree(pList); });
    const int count = BLIBCStrTok(szVersion, ".", &pList);
    if (count < 0) {
        BLOG_ERR("Failed to get Deskwork token from %s. " BLIBC_ERR_FMT, szVersion, BLIBC_ERR_ARGS);
        return std::string();
    }
    if (count == 0) {
        BLOG_ERR("Failed to get Deskwork version from %s", szVersion);
        return std::string();
    }
    const long major = std::strtol(BLIBCSzListGet(pList, 0), nullptr, 10);
    if (major != 1 && major != 2) return std::string();
    const char *szKey = BLIBCFileIsRegular("/var/packages/SyncBay/INFO") ? "update_to_deskwork3_and_replace_syncbay"
                                                                         : "update_to_deskwork3";
    return Cut(TextGet(szStrings, szKey, 512) + "<br>", 512);
}

std::string VmNote(const char *szStrings) {
    if (!CCCIsRunning()) return std::string();
    const int result = CCCUpgradePreSoftCheck();
    if (result < 0 || result > 1) {
        BLOG_ERR("VMM precheck softcheck error: [%d].", result);
        return std::string();
    }
    if (result != 1) return std::string();
    return Cut(TextGet(szStrings, "vmm_will_enter_incompatible_after_update_desc", 512) + "<br>", 512);
}

// The version number of a database's ".version" file.
bool DbVersionRead(const std::string &path, FILE *fp, int *pVersion) {
    if (std::fscanf(fp, "%d", pVersion) != 1) {
        BLOG_ERR("Fail to fscanf from %s", path.c_str());
        return false;
    }
    return true;
}

// Whether the patch's database replaces the installed one: only a newer
// version does.
bool DbIsNewer(const std::string &installed, const std::string &fresh) {
    if (::access(installed.c_str(), F_OK) != 0) return true;
    bren::UniqueFile installedFp(std::fopen(installed.c_str(), "r"));
    if (!installedFp) {
        BLOG_ERR("%s not exist", installed.c_str());
        return false;
    }
    bren::UniqueFile freshFp(std::fopen(fresh.c_str(), "r"));
    if (!freshFp) {
        BLOG_ERR("%s not exist", fresh.c_str());
        return false;
    }
    int installedVersion = 0;
    int freshVersion = 0;
    if (!DbVersionRead(installed, installedFp.get(), &installedVersion)) return false;
    if (!DbVersionRead(fresh, freshFp.get(), &freshVersion)) return false;
    return installedVersion < freshVersion;
}

void DbInstall(const std::string &fresh, const std::string &installed) {
    if (FileMove(fresh.c_str(), installed.c_str()) != 0) {
        BLOG_ERR("Fail to update %s with %s", installed.c_str(), fresh.c_str());
    }
}

void DbRefreshFromMatches(const glob_t &matches) {
    try {
        for (size_t i = 0; i < matches.gl_pathc; ++i) {
            const std::string match = matches.gl_pathv[i];
            const size_t slash = match.rfind('/');
            const std::string dir = match.substr(0, slash == std::string::npos ? 0 : slash);
            const std::string base = match.substr(slash == std::string::npos ? 0 : slash + 1);
            const size_t end = base.find(".version");
            if (end == std::string::npos) {
                BLOG_ERR("Failed to strstr");
                return;
            }
            const std::string name = base.substr(0, end);
            const std::string freshDb = dir + "/" + name + ".db";
            const std::string installedVersion = std::string(kInstalledDbDir) + name + ".version";
            const std::string installedDb = std::string(kInstalledDbDir) + name + ".db";
            if (!DbIsNewer(installedVersion, match)) continue;
            // The version file goes first: the library reads the version
            // before it trusts the data beside it.
            DbInstall(match, installedVersion);
            DbInstall(freshDb, installedDb);
        }
    } catch (const std::bad_alloc &) {
        BLOG_ERR("Failed to strdup, err=%m");
    }
}

// false when the patch brings no database or it cannot be unpacked: then
// the drive-firmware question is not asked either.
bool DbRefresh(const std::string &patchDir) {
    const std::string tar = patchDir + "/DiskCompatibilityDB.tar";
    if (::access(tar.c_str(), F_OK) != 0) {
        BLOG_ERR("%s does not exist", tar.c_str());
        return false;
    }
    const int result = BLIBCExec("/bin/tar", "-xf", tar.c_str(), "-C", patchDir.c_str());
    if (result != 0) {
        BLOG_ERR("untar fail: %d", result);
        return false;
    }
    const std::string pattern = patchDir + "/disk-compatibility/*.version";
    glob_t matches{};
    if (::glob(pattern.c_str(), 0, nullptr, &matches) != 0) {
        BLOG_ERR("fail to glob %s", pattern.c_str());
        ::globfree(&matches);
        return true;
    }
    DbRefreshFromMatches(matches);
    ::globfree(&matches);
    return true;
}

std::string DriveFirmwareNote(const char *szStrings, const PatchVersionInfo &patch) {
    BRENDiskInfoList *pList = nullptr;
    if (BRENDriveBundleBrenDiskEnum(&pList) < 0) {
        BLOG_ERR("Fail to enum Brenmoor drive");
        BRENDiskInfoListFree(pList);
        return std::string();
    }
    bool fUnsupported = false;
    for (BRENDiskInfoList *p = pList; p && !fUnsupported; p = p->pNext) {
        if (!p->pInfo) continue;
        fUnsupported = BRENDiskCompatibilityGet(p->pInfo->szPath, patch.buildNumber, 0, 1) != BREN_DISK_COMPAT_SUPPORT;
    }
    BRENDiskInfoListFree(pList);
    if (!fUnsupported) return std::string();
    return Cut(TextGet(szStrings, "fwupgrade_upgrade_vks_warning", 1024) + "<br>", 1024);
}

// The patch directory as an absolute path: the tools run from "/".
std::string PatchDirAbsolute() {
    std::string dir = updater::precheck::DirName(g_szProgramPath);
    if (dir[0] == '/') return dir;
    char szCwd[4096];
    if (!::getcwd(szCwd, sizeof szCwd)) return dir;
    return dir == "." ? std::string(szCwd) : std::string(szCwd) + "/" + dir;
}

int Check(const char *szStrings, char *szReason) {
    Lists lists;
    lists.pIncompatible = BLIBCSzListAlloc(512);
    lists.pNever = BLIBCSzListAlloc(512);
    if (!lists.pIncompatible || !lists.pNever) {
        BLOG_ERR("Failed to allocate list");
        return -1;
    }
    szReason[0] = '\0';

    PackagesCollect(kIncompatible, &lists.pIncompatible);
    PackagesCollect(kNeverSupported, &lists.pNever);
    const std::string packageNote = PackageNote(szStrings, lists);

    std::string patchDir;
    try {
        patchDir = PatchDirAbsolute();
    } catch (const std::bad_alloc &) {
        BLOG_ERR("Failed to strdup, err=%m");
        return -1;
    }
    PatchVersionInfo patch{};
    int err = 0;
    if (PatchVersionRead(patchDir.c_str(), &patch, &err) != 0) {
        BLOG_ERR("Failed to get patch info, errorNum = %d", err);
        return -1;
    }

    const std::string fullVolumeNote = FullVolumeNote(szStrings, patch);
    const std::string deskworkNote = DeskworkNote(szStrings);
    const std::string vmNote = VmNote(szStrings);
    std::string firmwareNote;
    if (DbRefresh(patchDir)) firmwareNote = DriveFirmwareNote(szStrings, patch);

    const std::string reason = Cut(packageNote + fullVolumeNote + deskworkNote + firmwareNote + vmNote, 8192);
    std::memcpy(szReason, reason.c_str(), reason.size() + 1);

    const std::string leading = TextGet(szStrings, "must_read_description_short", 1024);
    ResultSet("leading_note", leading.c_str());
    ResultSet("can_continue", "yes");
    ResultSet("reason", szReason);
    return static_cast<int>(reason.size());
}

}  // namespace

int UpgradeSoftCheck(const char *szStrings, char *szReason) {
    if (!szStrings || !szReason) {
        BLOG_ERR("Bad parameters.");
        return -1;
    }
    try {
        return Check(szStrings, szReason);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("Failed to allocate list");
        return -1;
    }
}
