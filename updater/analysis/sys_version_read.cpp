#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/analysis_internal.h"
#include "core/file.h"
#include "core/log.h"

using namespace updater::analysis;

namespace {

int Fail(int *pErr, int code) {
    *pErr = code;
    return -1;
}

}  // namespace

namespace updater::analysis {

int SysVersionFilesRead(const char *szRoot, const char *szInfo, const char *szVersion, SysVersionInfo *pSys,
                        int *pErr) {
    char szUnique[129] = "";
    char szOsName[9] = "";
    if (BLIBCFileGetKeyValue(szInfo, "unique", szUnique, sizeof szUnique, 0) < 1) {
        BLOG_ERR("fail to read company in %s", szInfo);
        return Fail(pErr, UPDT_ERR_SYS_UNIQUE);
    }
    if (BLIBCFileGetKeyValue(szInfo, "os_name", szOsName, sizeof szOsName, 0) < 1)
        std::snprintf(szOsName, sizeof szOsName, "%s", "VKS");

    char szMajor[5] = "";
    char szMinor[5] = "";
    char szPhase[17] = "";
    char szProduct[33] = "";
    char szBuild[9] = "";
    if (BLIBCFileGetKeyValue(szVersion, "majorversion", szMajor, sizeof szMajor, 0) < 1) {
        BLOG_ERR("fail to read major version in %s", szVersion);
        return Fail(pErr, UPDT_ERR_SYS_VERSION);
    }
    if (BLIBCFileGetKeyValue(szVersion, "minorversion", szMinor, sizeof szMinor, 0) < 1) {
        BLOG_ERR("fail to read minor version in %s", szVersion);
        return Fail(pErr, UPDT_ERR_SYS_VERSION);
    }
    if (BLIBCFileGetKeyValue(szVersion, "buildphase", szPhase, sizeof szPhase, 0) < 1) {
        BLOG_ERR("fail to read buildphase in %s", szVersion);
        return Fail(pErr, UPDT_ERR_SYS_VERSION);
    }
    // Older releases have no product version: only a failed read is worth
    // a line.
    if (BLIBCFileGetKeyValue(szVersion, "productversion", szProduct, sizeof szProduct, 0) < 0) {
        BLOG_ERR("fail to read porduct version in %s", szVersion);
        szProduct[0] = '\0';
    }
    if (BLIBCFileGetKeyValue(szVersion, "buildnumber", szBuild, sizeof szBuild, 0) < 1) {
        BLOG_ERR("fail to read buildnumber in %s", szVersion);
        return Fail(pErr, UPDT_ERR_SYS_VERSION);
    }

    pSys->major = static_cast<int>(std::strtol(szMajor, nullptr, 10));
    pSys->minor = static_cast<int>(std::strtol(szMinor, nullptr, 10));
    pSys->combined = pSys->major * 100 + pSys->minor % 100;
    pSys->buildNumber = static_cast<int>(std::strtol(szBuild, nullptr, 10));
    pSys->buildPhase = static_cast<int>(std::strtol(szPhase, nullptr, 10));
    std::snprintf(pSys->szProductVersion, sizeof pSys->szProductVersion, "%s", szProduct);
    std::snprintf(pSys->szUnique, sizeof pSys->szUnique, "%s", szUnique);
    std::snprintf(pSys->szOsName, sizeof pSys->szOsName, "%s", szOsName);

    if (pSys->buildNumber == 0 || pSys->combined <= 99) {
        BLOG_ERR("bad buildnumber or version of system in [%s]: %s, %s, %s", szRoot, szBuild, szMajor, szMinor);
        return Fail(pErr, UPDT_ERR_SYS_VERSION);
    }
    return 0;
}

}  // namespace updater::analysis

int SysVersionRead(const char *szRoot, SysVersionInfo *pSys, int *pErr) {
    if (!szRoot || !pSys || !pErr) {
        BLOG_ERR("bad parameters");
        return -1;
    }
    // The root, a '/', then the file's absolute name: "///etc.defaults/..."
    // for the running system; the log lines show the path so.
    char szInfo[512];
    char szVersion[512];
    std::snprintf(szInfo, sizeof szInfo, "%s/%s", szRoot, kSysInfoFile);
    std::snprintf(szVersion, sizeof szVersion, "%s/%s", szRoot, kSysVersionFile);
    return SysVersionFilesRead(szRoot, szInfo, szVersion, pSys, pErr);
}
