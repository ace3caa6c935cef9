// updater: the upgrade tool.  Parses the command line, picks the run mode
// and, for a full upgrade, runs the steps in their fixed order.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/analysis.h"
#include "boot/boot.h"
#include "closing/closing.h"
#include "core/conf.h"
#include "core/util.h"
#include "core/log.h"
#include "core/proc.h"
#include "factory/factory.h"
#include "ha/ccc.h"
#include "ha/ha.h"
#include "hook/hook.h"
#include "hw/boot_lock.h"
#include "hw/system.h"
#include "place/place.h"
#include "precheck/precheck.h"
#include "progress/progress.h"
#include "updater.h"

namespace {

const char *const kUsage[] = {
    "updater [-h] [[-g][-v vol][-x]] [-d vol] [-a] [-k type]",
    " -g: for group update",
    " -v: specify an avaible volume for upgrade task.",
    " -x: decompress hda1.tgz to BrenUpgrade.tar, default to mv hda1.tgz to BrenUpgrade.tar.gz",
    " -d: specify an upd@ter path and check version of system on disk.",
    " -a: check the recover patch is available or not.",
    " -k: execute pre/post hook",
    " -f: update factory partition.",
    " -b: update bios.",
};

const char kNcqScript[] = "/usr/bren/etc/rc.d/J30DisableNCQ.sh";
const char kManutil[] = "updater_manutil";
const char kNoFlashUpdate[] = "noflashupdate";
const char kSpecialFactory[] = ".update_brenboot1";
const char kBackupFolder[] = "brenb@ckup";
const char kCongratulations[] =
    "Congratulations!! The update has been completed!! Do configupdate when next bootup.";
const char *const kNetDriverArchives[] = {"i211Tools.tgz", "i211-tools.txz",
                                          "realtek-r8168-pg-tools.txz"};

bool Exists(const char *szPath) {
    struct stat st;
    return ::stat(szPath, &st) == 0;
}

void CopyText(char *szDst, size_t cbDst, const char *szSrc) {
    std::snprintf(szDst, cbDst, "%s", szSrc ? szSrc : "");
}

struct Options {
    int fExtract = 0;
    char chFinal = 'R';
    int fPreCheck = 0;
    int fKeepBackup = 0;
    int fSmallUpdate = 0;
    int fDiskCheck = 0;
    int fRecover = 0;
    char szRecoverRoot[32] = "";
    int fHookPre = 0;
    int fHookPost = 0;
};

// The target volume reaches shell command lines of later steps: only an
// absolute path of plain characters that fits the 31 kept is taken.
bool VolumeArgOk(const char *szArg) {
    size_t len = std::strlen(szArg);
    if (szArg[0] != '/' || len > sizeof g_szTargetVolume - 1) return false;
    for (const char *p = szArg; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr("/_.@+:-", *p)) return false;
    return true;
}

// The disk check only reads the VERSION file below its directory, and no
// shell sees it: any directory that is kept whole will do.
bool DirArgOk(const char *szArg) {
    return szArg[0] != '\0' && std::strlen(szArg) <= sizeof g_szTargetVolume - 1;
}

// The language names a folder of texts: nothing that leaves it.
bool LangArgOk(const char *szArg) {
    return szArg[0] != '\0' && !std::strchr(szArg, '/') && !std::strstr(szArg, "..");
}

// -f and -b take the second command-line word, which is their own argument
// only when they come first.  "updater -f/dir" has no second word: the
// option's own argument is all there is.
const char *SecondWord(int argc, char **argv, const char *szOptArg) {
    return argc > 2 ? argv[2] : szOptArg;
}

int EnterDirectory(const char *szDir) {
    CopyText(g_szPatchDir, sizeof g_szPatchDir, szDir);
    if (::chdir(g_szPatchDir) != 0) {
        BLOG_ERR("fail to chdir, errno = %d, %s", errno, std::strerror(errno));
        return -1;
    }
    return 0;
}

int DiskCheck() {
    if (!g_fNetInstall) {
        BLOG_ERR("Bad parameters: is network install: %d", g_fNetInstall);
        return -1;
    }
    char szDevice[64] = "";
    if (BRENDiskSysDevicePathGet(szDevice, sizeof szDevice) != 0 ||
        RootPartitionMount(szDevice) != 0) {
        BLOG_ERR("fail to mount root partition at %s", ROOT_MOUNT_POINT);
        return 5;
    }
    int code = 0;
    SysVersionInfo sys = {};
    PatchVersionInfo patch = {};
    int err = 0;
    // A disk without a readable system may take any release.
    if (SysVersionRead(ROOT_MOUNT_POINT, &sys, &err) == 0) {
        if (PatchVersionRead(g_szTargetVolume, &patch, &err) != 0 ||
            VersionCheck(&sys, &patch, g_fNetInstall, 1, &err) != 0)
            code = err;
    }
    UpdaterUmount(ROOT_MOUNT_POINT);
    return code;
}

int RecoverCheck(const char *szRoot) {
    std::string dir = std::string(szRoot) + "/.bren/patch";
    if (BRENBootVerifyPatch(dir.c_str()) == 0) return 0;
    BLOG_ERR("fail to verify recover patch at %s", dir.c_str());
    return -1;
}

// Where a failed step continues.
enum class Next {
    Finish,    // step 16: remove the backup folder, then return home
    Home,      // step 17: return to the remembered directory
    RollBack,  // restore the boot partitions first
};

class FullUpgrade {
public:
    explicit FullUpgrade(const Options &opt, const char *szProgram) : opt_(opt), szProgram_(szProgram) {}
    int Run();

private:
    Next Steps();
    Next BootPartitionUpdate();
    Next RollBack();
    int PatchDirFromProgram();
    Next Fail(int code, Next next) {
        exit_ = code;
        return next;
    }
    void Progress(char chStage, int value) {
        stage_ = chStage;
        UpdateProgressSet(chStage, value);
    }

    const Options &opt_;
    const char *szProgram_;
    int exit_ = 0;
    char stage_ = 'A';
    bool flashSkipped_ = false;
    BootFileEntry table_[BOOT_TABLE_SIZE] = {};
    PatchVersionInfo patch_ = {};
};

int FullUpgrade::PatchDirFromProgram() {
    char szDir[256];
    CopyText(szDir, sizeof szDir, szProgram_);
    if (char *slash = std::strrchr(szDir, '/')) {
        // "/updater" lies in the root directory.
        if (slash == szDir) slash[1] = '\0';
        else *slash = '\0';
    } else {
        std::snprintf(szDir, sizeof szDir, "%s/upd@te", g_szTargetVolume);
    }
    if (EnterDirectory(szDir) != 0) return -1;
    if (!::getcwd(g_szPatchDir, sizeof g_szPatchDir)) {
        BLOG_ERR("fail to chdir, errno = %d, %s", errno, std::strerror(errno));
        return -1;
    }
    return 0;
}

int FullUpgrade::Run() {
    bren::UniqueFd home(::open(".", O_RDONLY | O_CLOEXEC));
    if (!home) {
        BLOG_ERR("fail to open current directory. errno=%d, %s", errno, std::strerror(errno));
        exit_ = 1;
    } else {
        Next next = Steps();
        if (next == Next::RollBack) next = RollBack();
        if (next == Next::Finish) {
            std::string backup = std::string(g_szTargetVolume) + "/" + kBackupFolder;
            int status = BLIBCExec("/bin/rm", "-rf", backup.c_str(), nullptr, nullptr);
            if (status != 0) BLOG_ERR("fail to remove %s [%d]", backup.c_str(), status);
        }
        if (::fchdir(home.get()) != 0) exit_ = 2;
        home.reset();
    }

    if (exit_ != 0) {
        RestartReasonReset();
        char szMsg[128];
        std::snprintf(szMsg, sizeof szMsg, "Failed to accomplish the update! (errno = %d)", exit_);
        BLOG_ERR("%s", szMsg);
        UpdateLogAppend(szMsg);
    }
    if (RootFsFlush() != 0) BLOG_ERR("Failed to flush root fs");
    UpdateProgressSet(stage_, -exit_);
    return exit_;
}

Next FullUpgrade::Steps() {
    if (PatchDirFromProgram() != 0) return Fail(3, Next::Home);

    if (opt_.fSmallUpdate) {
        if (SmallUpdateUniqueCheck() != 0) {
            BLOG_ERR("fail to analyze smallupdate Unique");
            return Fail(12, Next::Home);
        }
    } else if (!g_fGroupUpdate) {
        int result = UpgradeAnalyze(g_fNetInstall, &patch_);
        if (result != 0) {
            BLOG_ERR("fail to analyze, error = %d, %s", result, std::strerror(errno));
            return Fail(result, Next::Home);
        }
    }

    // HA takes care of its own virtual machines.
    if (CCCIsRunning() == 1 && HAIsRunning() == 0) {
        int code;
        switch (CCCUpgradePrepare()) {
        case 0:
        case 1: code = 0; break;
        case 2: code = 56; break;
        case 3: code = 58; break;
        default: code = 57; break;
        }
        if (code != 0) {
            BLOG_ERR("fail to analyze ccc, error = %d", code);
            return Fail(code, Next::Home);
        }
    }

    if (Exists(kManutil)) {
        BLOG_ERR("%s exist, execute %s", kManutil, kManutil);
        // The runner starts its child in "/": name the tool by its full path.
        std::string tool = std::string(g_szPatchDir) + "/" + kManutil;
        if (BLIBCExec(tool.c_str(), g_szPatchDir, g_szTargetVolume, nullptr, nullptr) != 0)
            BLOG_ERR("Fail to execute %s", tool.c_str());
    }

    if (Exists(kNoFlashUpdate)) {
        BLOG_ERR("==== Skip flash update ====");
        flashSkipped_ = true;
    } else {
        Next next = BootPartitionUpdate();
        if (next != Next::Finish) return next;
    }

    Progress('C', 0);
    if (!g_fGroupUpdate) {
        if ((opt_.fKeepBackup || !opt_.fSmallUpdate) && !BLIBCConfIsUsbStation()) {
            if (MigrationBackup(g_szPatchDir) != 0) {
                BLOG_ERR("Failed to backup image");
                if (BLIBCConfSupportDualHead()) return Fail(61, Next::RollBack);
            }
        }
        if (!opt_.fSmallUpdate && UpgradeFilesExtract(&patch_, opt_.fExtract) < 0) {
            BLOG_ERR("Fail to move/extract hda1 and packages!!");
            return Fail(26, Next::RollBack);
        }
        FirmwareDownload(g_szPatchDir);
    }
    if (opt_.fSmallUpdate) SasToolCopy(g_szPatchDir, g_szTargetVolume);

    Progress('C', 100);
    BLOG_ERR("==== Finish updater post-action ====");
    DatabaseDumpScriptRun();

    Progress(opt_.chFinal, 0);
    BLOG_ERR("%s", kCongratulations);
    UpdateLogAppend(kCongratulations);
    return Next::Finish;
}

Next FullUpgrade::BootPartitionUpdate() {
    BLOG_ERR("==== Start flash update ====");
    BLOG_ERR("This is X86 platform");

    for (const char *szArchive : kNetDriverArchives)
        if (BootFileRemove(szArchive) < 0) return Fail(21, Next::Home);

    std::memcpy(table_, g_rgBootFileTemplate, sizeof table_);
    BLOG_ERR("The BrenBoot partitions exist.");

    if (::chdir(g_szPatchDir) != 0) {
        BLOG_ERR("fail to chdir, errno = %d, %s", errno, std::strerror(errno));
        return Fail(3, Next::Home);
    }

    Progress('A', 10);
    Progress('P', 0);

    if (BRENRedBootUpdCheckAndApply(g_fGroupUpdate) == -1) {
        BLOG_ERR("fail to check if the uboot update is needed");
        return Fail(19, Next::Home);
    }
    if (BRENBootPartLock() != 0) {
        BLOG_ERR("fail to lock boot partition");
        return Fail(21, Next::Home);
    }

    Progress('P', 10);
    if (BRENBootInitPatch(table_, BOOT_TABLE_SIZE) != 0) {
        BLOG_ERR("fail to initialize patch info");
        BRENBootPartUnlock();
        return Fail(19, Next::Home);
    }

    Progress('P', 30);
    if (!g_fGroupUpdate && BootImagesBackup(table_, BOOT_TABLE_SIZE) != 0) {
        BLOG_ERR("failed to backup images");
        BRENBootPartUnlock();
        return Fail(15, Next::Home);
    }

    Progress('P', 40);
    bool verified = false;
    for (int attempt = 0; attempt < 5 && !verified; ++attempt) {
        if (BootImagesInstall(table_, BOOT_TABLE_SIZE, opt_.fSmallUpdate) != 0) {
            BLOG_ERR("failed to install images");
            if (!g_fGroupUpdate) BootImagesRestore(table_, BOOT_TABLE_SIZE);
            BRENBootPartUnlock();
            return Fail(16, Next::Home);
        }
        Progress('P', 60);
        if (opt_.fSmallUpdate) {
            verified = true;
            break;
        }
        // Let the written files settle before they are read back.
        BRENBootPartUnlock();
        ::sleep(5);
        if (BRENBootPartLock() != 0) {
            BLOG_ERR("fail to lock boot partition");
            return Fail(21, Next::Home);
        }
        if (BRENBootVerifyPatch(BOOT_MOUNT_POINT) == 0) {
            verified = true;
            break;
        }
        BLOG_ERR("failed to verify images, retry %d", attempt);
        if (g_fGroupUpdate) {
            BRENBootPartUnlock();
            return Fail(21, Next::Home);
        }
    }
    if (!verified) {
        BRENBootPartUnlock();
        return Fail(21, Next::RollBack);
    }

    Progress('P', 70);
    if (BRENBootPartUnlock() != 0) BLOG_ERR("fail to unlock boot partition");

    Progress('P', 80);
    int fSpecial = 0;
    if (FactoryPartitionUpdate(&fSpecial) != 0) {
        BLOG_ERR("fail to upgrade factory partition");
        return Fail(21, Next::RollBack);
    }
    if (g_fGroupUpdate && Exists(kSpecialFactory) && FactoryBootFilesUpdate() != 0) {
        BLOG_ERR("fail to specially upgrade factory partition");
        return Fail(21, Next::RollBack);
    }
    if (BiosUpdate() == -1) {
        BLOG_ERR("fail to upgrade BIOS");
        return Fail(21, Next::RollBack);
    }
    Progress('P', 100);

    BLOG_ERR("==== Finish flash update ====");
    flashSkipped_ = false;
    return Next::Finish;
}

Next FullUpgrade::RollBack() {
    if (flashSkipped_ || g_fGroupUpdate) return Next::Finish;
    if (BRENBootPartLock() != 0) {
        BLOG_ERR("fail to rollback flash (mount)");
        return Next::Home;
    }
    const bool restored = BootImagesRestore(table_, BOOT_TABLE_SIZE) == 0;
    if (!restored) BLOG_ERR("fail to rollback flash (restore)");
    if (BRENBootPartUnlock() != 0) BLOG_ERR("fail to rollback flash (unmount)");
    // The next boot must not find a half-placed release.
    OldUpgradeFilesRemove();
    // After a failed restore the backup folder is the only copy of the old
    // boot images: it stays.
    return restored ? Next::Finish : Next::Home;
}

}  // namespace

int main(int argc, char **argv) {
    // A service that starts us with SIGCHLD ignored would make every child's
    // failure read as success: children must be waitable.
    std::signal(SIGCHLD, SIG_DFL);

    g_fEmmcBoot = BLIBCConfKeyIsYes("support_emmc_boot");
    BLOG_ERR("Start of the updater...");
    UpdateLogAppend("Start of the update...");
    CopyText(g_szTargetVolume, sizeof g_szTargetVolume, UPDATER_DEFAULT_VOLUME);
    CopyText(g_szLang, sizeof g_szLang, UPDATER_DEFAULT_LANG);

    Options opt;
    int ch;
    // "+": the options end at the first word that is none, as POSIX has it,
    // without POSIXLY_CORRECT in the environment that children would inherit.
    while ((ch = ::getopt(argc, argv, "+hgxspv:ir:d:a:f:b:k:l:")) != -1) {
        if ((ch == 'v' || ch == 'r') && !VolumeArgOk(optarg)) {
            BLOG_ERR("updater: invalid volume for -%c, an absolute path of at most %zu plain characters is needed",
                     ch, sizeof g_szTargetVolume - 1);
            UpdateProgressSet('A', -21);
            return -1;
        }
        if (ch == 'd' && !DirArgOk(optarg)) {
            BLOG_ERR("updater: invalid directory for -d, one of 1 to %zu characters is needed",
                     sizeof g_szTargetVolume - 1);
            UpdateProgressSet('A', -21);
            return -1;
        }
        switch (ch) {
        case 'h':
            BLIBCBuildDatePrint();
            for (const char *szLine : kUsage) std::printf("%s\n", szLine);
            return 0;
        case 'g':
            g_fGroupUpdate = 1;
            if (g_fEmmcBoot) CopyText(g_szTargetVolume, sizeof g_szTargetVolume, "/tmp");
            break;
        case 'x': opt.fExtract = 1; break;
        case 's': opt.chFinal = 'S'; break;
        case 'p':
            opt.fPreCheck = 1;
            CopyText(g_szProgramPath, sizeof g_szProgramPath, argv[0]);
            break;
        case 'v': CopyText(g_szTargetVolume, sizeof g_szTargetVolume, optarg); break;
        case 'i': opt.fKeepBackup = 1; break;
        case 'r':
            opt.fSmallUpdate = 1;
            CopyText(g_szTargetVolume, sizeof g_szTargetVolume, optarg);
            break;
        case 'd':
            opt.fDiskCheck = 1;
            CopyText(g_szTargetVolume, sizeof g_szTargetVolume, optarg);
            break;
        case 'a':
            opt.fRecover = 1;
            CopyText(opt.szRecoverRoot, sizeof opt.szRecoverRoot, optarg);
            break;
        case 'f': {
            if (EnterDirectory(SecondWord(argc, argv, optarg)) != 0) return 3;
            int fSpecial = 0;
            return FactoryPartitionUpdate(&fSpecial);
        }
        case 'b':
            if (EnterDirectory(SecondWord(argc, argv, optarg)) != 0) return 3;
            if (BiosUpdate() == -1) {
                BLOG_ERR("fail to upgrade BIOS");
                return 21;
            }
            return 0;
        case 'k':
            if (std::strcmp(optarg, "pre") == 0) {
                opt.fHookPre = 1;
            } else if (std::strcmp(optarg, "post") == 0) {
                opt.fHookPost = 1;
            } else {
                BLOG_ERR("updater: invalid option for -k [pre/post]");
                UpdateProgressSet('A', -21);
                return -1;
            }
            break;
        case 'l':
            if (LangArgOk(optarg)) CopyText(g_szLang, sizeof g_szLang, optarg);
            else if (optarg[0] != '\0') CopyText(g_szLang, sizeof g_szLang, UPDATER_DEFAULT_LANG);
            break;
        default:
            BLOG_ERR("updater: invalid option [%c]", optopt);
            UpdateProgressSet('A', -21);
            return -1;
        }
    }

    g_fNetInstall = !Exists("/initrd");
    if (g_fNetInstall && Exists(kNcqScript)) {
        if (BLIBCExec("/bin/sh", kNcqScript, nullptr, nullptr, nullptr) == 0) BLOG_ERR("Disable NCQ done");
    }

    if (opt.fDiskCheck) return DiskCheck();
    if (opt.fRecover) return RecoverCheck(opt.szRecoverRoot);
    if (!g_fNetInstall) {
        if (opt.fPreCheck) return UpgradePreCheck();
        if (opt.fHookPre) return HookRun(1);
        if (opt.fHookPost) return HookRun(0);
    }
    return FullUpgrade(opt, argv[0]).Run();
}
