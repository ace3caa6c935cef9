#include <cstdio>

#include "analysis/analysis_internal.h"
#include "core/log.h"
#include "progress/progress.h"

using namespace updater::analysis;

namespace {

// Builds up to this one cannot take the new release directly.
constexpr int kLastTooOldBuild = 7320;

// The release the installed one must reach first, by its combined version
// and build, first match.
const char *TooOldMessage(const SysVersionInfo &sys) {
    if (sys.combined <= 200) return "Please upgrade to VKS 2.1 first.";
    if (sys.combined <= 402) return "Please upgrade to VKS 4.3 first.";
    if (sys.combined <= 499) return "Please upgrade to VKS 5.0 first.";
    if (sys.buildNumber <= 5564) return "Please upgrade to VKS 5.2-5565 first.";
    return "Please upgrade to VKS 6.0-7321 first.";
}

void LogUpgrade(const SysVersionInfo &sys, const PatchVersionInfo &patch) {
    char szLine[256];
    if (sys.szProductVersion[0] != '\0') {
        std::snprintf(szLine, sizeof szLine, "Upgrade from version %s.%d to version %s.%d", sys.szProductVersion,
                      sys.buildNumber, patch.szProductVersion, patch.buildNumber);
    } else {
        std::snprintf(szLine, sizeof szLine, "Upgrade from version %d.%d.%d.%d to version %s.%d", sys.major,
                      sys.minor, sys.buildPhase, sys.buildNumber, patch.szProductVersion, patch.buildNumber);
    }
    UpdateLogAppend(szLine);
}

}  // namespace

int VersionCheck(const SysVersionInfo *pSys, const PatchVersionInfo *pPatch, int fSkipMinimum,
                 int fAllowSameBuild, int *pErr) {
    if (!pSys || !pPatch || !pErr) {
        BLOG_ERR("bad parameters");
        return -1;
    }
    if (pSys->major < 2 || pPatch->major < 2) {
        BLOG_ERR("orgMajorVersion=%d, patch version: %d", pSys->major, pPatch->major);
        *pErr = UPDT_ERR_MAJOR_TOO_OLD;
        return -1;
    }
    if (!fSkipMinimum && pSys->buildNumber <= kLastTooOldBuild) {
        BLOG_ERR("orgVKSVersion=%d", pSys->combined);
        ExtraMsgSet(TooOldMessage(*pSys));
        *pErr = UPDT_ERR_TOO_OLD;
        return -1;
    }
    BLOG_ERR("orgBuildNumber = %d, newBuildNumber=%d", pSys->buildNumber, pPatch->buildNumber);
    const bool newer = pPatch->buildNumber > pSys->buildNumber;
    const bool same = pPatch->buildNumber == pSys->buildNumber;
    if (!newer && !(same && (fSkipMinimum || fAllowSameBuild))) {
        *pErr = UPDT_ERR_NOT_NEWER;
        return -1;
    }
    LogUpgrade(*pSys, *pPatch);
    return 0;
}
