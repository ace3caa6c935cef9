#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "analysis/analysis.h"
#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/fs.h"
#include "core/list.h"
#include "core/proc.h"
#include "core/service.h"
#include "core/str.h"
#include "core/util.h"
#include "core/volume.h"
#include "ha/ccc.h"
#include "ha/ha.h"
#include "hw/ebox.h"
#include "precheck/precheck.h"
#include "precheck/precheck_internal.h"
#include "updater.h"

using updater::precheck::Cut;
using updater::precheck::kBlocked;
using updater::precheck::ResultSet;
using updater::precheck::TemplateFill;
using updater::precheck::TextGet;

namespace {

// A step's answer: go on with the next step, or end the run with this code.
constexpr int kPass = -1;

// Volumes with this much room or less cannot take a LUN's upgrade.
constexpr uint64_t kLunMinFreeBytes = 104857600;

// Builds up to this number are too old to be upgraded in one go.
constexpr int kMinDirectBuild = 7320;
constexpr int kLdapFixedBuild = 15016;
constexpr long kReelHallMinBuild = 1554;

int Block(const std::string &reason) {
    ResultSet("can_continue", "no");
    ResultSet("reason", reason.c_str());
    return kBlocked;
}

bool Exists(const char *szPath) { return ::access(szPath, F_OK) == 0; }

int VmCheck(const char *szStrings) {
    if (!CCCIsRunning()) return kPass;
    const int result = CCCUpgradePreHardCheck();
    if (result == 1 || result == 2) {
        Block(TextGet(szStrings, "vmm_incompatible_upgrade_suggest", 8192));
        BLOG_ERR("vmm related check fail %d.", result);
        return kBlocked;
    }
    if (result != 0) BLOG_ERR("Unknown error %d when precheck", result);
    return kPass;
}

const char *ReleaseToName(const SysVersionInfo &sys) {
    if (sys.combined <= 200) return "2.1";
    if (sys.combined <= 402) return "4.3";
    if (sys.combined <= 499) return "5.0";
    if (sys.buildNumber <= 5564) return "5.2-5565";
    return "6.0-7321";
}

int MinimumReleaseCheck(const char *szStrings) {
    SysVersionInfo sys{};
    int err = 0;
    if (SysVersionRead("/", &sys, &err) != 0) {
        BLOG_ERR("Failed to get system info, errorNum = %d", err);
        BLOG_ERR("Failed to parse version to update");
        return kBlocked;
    }
    if (sys.buildNumber > kMinDirectBuild) return kPass;
    BLOG_ERR("orgVKSVersion=%d", sys.combined);
    const std::string release = Cut(std::string(sys.szOsName) + " " + ReleaseToName(sys), 128);
    Block(TemplateFill(TextGet(szStrings, "not_enough_version", 512), {release.c_str()}, 8192));
    BLOG_ERR("Version not enough");
    return kBlocked;
}

int EBoxCheck(const char *szStrings) {
    BRENEBoxHostInfo *pList = nullptr;
    bren::ScopeExit freeList([&] { BRENEBoxInfoListFree(pList); });
    if (BRENEBoxInfoEnum(&pList) < 0) {
        BLOG_ERR("failed to enum EBox info");
        return kPass;
    }
    for (BRENEBoxHostInfo *p = pList; p; p = p->pNext) {
        char szUnique[32] = "";
        // An empty model is a model too: no model file names it, so it blocks.
        if (BRENEBoxHostInfoDeviceUniqueGet(&p->handle, szUnique, sizeof szUnique) != 1) {
            BLOG_ERR("failed to get EBox Name");
            continue;
        }
        if (BRENEBoxIsCompatible(szUnique) < 0) {
            Block(TemplateFill(TextGet(szStrings, "incompatible_eunit", 512), {szUnique}, 8192));
            BLOG_ERR("Failed to upgrade because of incompatible Eunit.");
            return kBlocked;
        }
    }
    return kPass;
}

// 1 when the file is a LUN configuration with at least one LUN, 0 when
// not, -1 when the list cannot be allocated.
int HasLunSections(const std::string &path) {
    if (!BLIBCFileIsRegular(path.c_str())) return 0;
    SzList *pList = BLIBCSzListAlloc(1024);
    if (!pList) return -1;
    const int count = BLIBCFileEnumSection(path.c_str(), &pList);
    BLIBCSzListFree(pList);
    return count > 0 ? 1 : 0;
}

int LunSpaceCheck(const char *szStrings) {
    VOL_INFO *pVolumes = BRENVolumeMountVolAllEnum(0, 3, 0);
    bren::ScopeExit freeVolumes([&] { BRENVolumeInfoListFree(pVolumes); });
    for (VOL_INFO *v = pVolumes; v; v = v->next) {
        // Without a mount point there is no volume file system to measure.
        if (!v->szMountPoint[0]) continue;
        if (BRENFSGetFsAvailSize(v->szMountPoint) > kLunMinFreeBytes) continue;
        for (const char *szConf : {"/@iSCSITrg/iscsi_lun.conf", "/@iSCSI/LUN/iscsi_lun.conf"}) {
            const int found = HasLunSections(std::string(v->szMountPoint) + szConf);
            if (found < 0) {
                BLOG_ERR("Failed to allocate memory for list. " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
                BLOG_ERR("Failed to pass free volume space hard check for iSCSI LUN updater.");
                return kBlocked;
            }
            if (found == 0) continue;
            BLOG_ERR("Out of free space for iSCSI LUN updater. root path: %s", v->szMountPoint);
            const std::string mount = Cut(v->szMountPoint, 32);
            Block(Cut(TextGet(szStrings, "full_volume_desc", 512) + "<br>[" + mount + "]", 512));
            BLOG_ERR("Failed to pass free volume space hard check for iSCSI LUN updater.");
            return kBlocked;
        }
    }
    return kPass;
}

int LdapCheck(const char *szStrings) {
    if (!HAIsRunning()) return kPass;
    SysVersionInfo sys{};
    int err = 0;
    if (SysVersionRead("/", &sys, &err) != 0) {
        BLOG_ERR("Failed to get system info, errorNum = %d", err);
        BLOG_ERR("Failed to check ldap server enable state.");
        return kBlocked;
    }
    if (sys.buildNumber > kLdapFixedBuild || !BRENServiceIsEnabled("ldap-server")) return kPass;
    Block(Cut(TextGet(szStrings, "ldap_with_bha_desc", 512) + "<br>", 512));
    BLOG_ERR("Failed to check ldap server enable state.");
    return kBlocked;
}

int ConflictPackageCheck(const char *szStrings) {
    if (!HAIsRunning()) return kPass;
    std::string list;
    for (const char *szPkg : {"Vastfold"}) {
        if (BLIBCExec("/usr/bren/bin/brenpkg", "version", szPkg, nullptr, nullptr) != 0) continue;
        if (!list.empty()) list += ", ";
        list += szPkg;
    }
    list = Cut(list, 512);
    if (list.empty()) return kPass;
    Block(TemplateFill(TextGet(szStrings, "not_supported_pkg_for_bha", 512), {list.c_str()}, 512));
    BLOG_ERR("Failed to check if any conflict pkg exists.");
    return kBlocked;
}

int ReplicationCheck(const char *szStrings) {
    if (!BLIBCConfSystemDRRunning() || Exists("/tmp/.skip_dr_upgrade_check")) return kPass;
    Block(Cut(TextGet(szStrings, "block_new_vks_dr_desc", 512) + "<br>", 512));
    BLOG_ERR("Failed to upgrade due to some reason in T7VX.");
    return kBlocked;
}

int ContainerEditionCheck(const char *szStrings) {
    static const char kTool[] = "/var/packages/Docker/target/tool/dvksctl";
    if (!BLIBCFileIsRegular(kTool)) return kPass;
    if (BLIBCExec(kTool, "--check-dvks-exist", nullptr, nullptr, nullptr) != 0) return kPass;
    Block(TextGet(szStrings, "VKS7_not_support_dvks", 1024));
    BLOG_ERR("Failed to upgrade because DVKS exists.");
    return kBlocked;
}

int VersionParseFailed() {
    BLOG_ERR("Failed to parse version to update");
    return kBlocked;
}

// 1 when the video package's build (the part after the first "-") is new
// enough, 0 when not, -1 when its version cannot be read.
int ReelHallBuildIsNew(const char *szInfo) {
    char szVersion[32] = "";
    if (BLIBCFileGetKeyValue(szInfo, "version", szVersion, sizeof szVersion, 0) <= 0) {
        BLOG_ERR("Failed to get ReelHall's version " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return -1;
    }
    SzList *pList = BLIBCSzListAlloc(32);
    if (!pList) {
        BLOG_ERR("Failed to allocate memory " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return -1;
    }
    bren::ScopeExit freeList([&] { BLIBCSzListFree(pList); });
    const int count = BLIBCStrTok(szVersion, "-", &pList);
    if (count < 0) {
        BLOG_ERR("Failed to get ReelHall token from %s. " BLIBC_ERR_FMT, szVersion, BLIBC_ERR_ARGS);
        return -1;
    }
    if (count == 0) {
        BLOG_ERR("Failed to get ReelHall version from %s", szVersion);
        return -1;
    }
    const char *szBuild = BLIBCSzListGet(pList, 1);
    return szBuild && std::strtol(szBuild, nullptr, 10) > kReelHallMinBuild ? 1 : 0;
}

int VideoPackageCheck(const char *szStrings) {
    static const char kInfo[] = "/var/packages/ReelHall/INFO";
    if (::access(kInfo, F_OK) != 0) {
        BLOG_ERR("ReelHall INFO access failed");
        return kPass;
    }
    const int isNew = ReelHallBuildIsNew(kInfo);
    if (isNew < 0) return VersionParseFailed();
    if (isNew == 1) return kPass;
    SysVersionInfo sys{};
    int err = 0;
    if (SysVersionRead("/", &sys, &err) != 0) BLOG_ERR("Failed to get system info, errorNum = %d. ", err);
    Block(TemplateFill(TextGet(szStrings, "update_to_new_reelhall", 512), {sys.szOsName, sys.szOsName}, 1024));
    BLOG_ERR("Version not enough: ReelHall");
    return kBlocked;
}

int SoftCheck(const char *szStrings) {
    char szReason[8192] = "";
    const int result = UpgradeSoftCheck(szStrings, szReason);
    if (result < 0) {
        BLOG_ERR("soft check failed");
        return kBlocked;
    }
    if (result > 0) {
        BLOG_ERR("Inform user or block update flow");
        return kBlocked;
    }
    return 0;
}

int Run() {
    if (HAIsRunning() && !HAIsRoleActive()) return 0;

    std::string strings;
    try {
        strings = updater::precheck::DirName(g_szProgramPath) + "/texts/" + g_szLang + "/strings";
    } catch (const std::bad_alloc &) {
        BLOG_ERR("Failed to strdup, err=%m");
        return kBlocked;
    }
    strings = Cut(strings, 1024);
    ::unlink(updater::precheck::kResultFile);
    if (!BLIBCFileIsRegular(strings.c_str())) {
        BLOG_ERR("Failed to get strings! %s" BLIBC_ERR_FMT, strings.c_str(), BLIBC_ERR_ARGS);
        return kBlocked;
    }

    using Step = int (*)(const char *);
    static constexpr Step kSteps[] = {
        VmCheck,          MinimumReleaseCheck,   EBoxCheck,         LunSpaceCheck, LdapCheck,
        ConflictPackageCheck, ReplicationCheck, ContainerEditionCheck, VideoPackageCheck,
    };
    for (Step step : kSteps) {
        const int result = step(strings.c_str());
        if (result != kPass) return result;
    }
    return SoftCheck(strings.c_str());
}

}  // namespace

int UpgradePreCheck() {
    try {
        return Run();
    } catch (const std::bad_alloc &) {
        BLOG_ERR("Failed to strdup, err=%m");
        return kBlocked;
    }
}
