#include <cstdio>
#include <cstdlib>

#include "analysis/analysis_internal.h"
#include "core/file.h"
#include "core/log.h"

using namespace updater::analysis;

namespace {

int Fail(int *pErr, int code) {
    *pErr = code;
    return -1;
}

// One key of the patch's description; a value below 1 character is a
// failure worth szComplaint (when given).
bool Read(const char *szPath, const char *szKey, char *szBuf, int cbBuf, const char *szComplaint) {
    if (BLIBCFileGetKeyValue(szPath, szKey, szBuf, cbBuf, 0) >= 1) return true;
    if (szComplaint) BLOG_ERR("%s", szComplaint);
    return false;
}

}  // namespace

namespace updater::analysis {

int PatchVersionFileRead(const char *szPath, PatchVersionInfo *pPatch, int *pErr) {
    if (!PatchVersionFileUsable(szPath)) {
        BLOG_ERR("the file [%s]", szPath);
        return Fail(pErr, UPDT_ERR_PATCH_VERSION);
    }

    char szUnique[129] = "";
    char szMajor[5] = "";
    char szMinor[5] = "";
    char szPhase[17] = "";
    char szProduct[33] = "";
    char szBuild[9] = "";
    char szExtract[16] = "";
    char szPackage[16] = "";
    char szIndexDb[16] = "";
    char szHdPack[16] = "";
    if (!Read(szPath, "unique", szUnique, sizeof szUnique, nullptr)) return Fail(pErr, UPDT_ERR_PATCH_UNIQUE);
    if (!Read(szPath, "majorversion", szMajor, sizeof szMajor, "Fail to read new major version") ||
        !Read(szPath, "minorversion", szMinor, sizeof szMinor, "Fail to read new minor version") ||
        !Read(szPath, "buildphase", szPhase, sizeof szPhase, "Fail to read new build phase")) {
        return Fail(pErr, UPDT_ERR_PATCH_VERSION);
    }
    if (BLIBCFileGetKeyValue(szPath, "productversion", szProduct, sizeof szProduct, 0) < 0) {
        BLOG_ERR("Fail to read new product version");
        szProduct[0] = '\0';
    }
    if (!Read(szPath, "buildnumber", szBuild, sizeof szBuild, "Fail to read new build number") ||
        !Read(szPath, "extractsize", szExtract, sizeof szExtract, "Fail to get patch size") ||
        !Read(szPath, "packageextractsize", szPackage, sizeof szPackage, "Fail to get package size") ||
        !Read(szPath, "indexdbextractsize", szIndexDb, sizeof szIndexDb, "Fail to get indexdb size") ||
        !Read(szPath, "brenhdpackimgextractsize", szHdPack, sizeof szHdPack, "Fail to get brenhdpack size")) {
        return Fail(pErr, UPDT_ERR_PATCH_VERSION);
    }

    std::snprintf(pPatch->szUnique, sizeof pPatch->szUnique, "%s", szUnique);
    std::snprintf(pPatch->szProductVersion, sizeof pPatch->szProductVersion, "%s", szProduct);
    pPatch->major = static_cast<int>(std::strtol(szMajor, nullptr, 10));
    pPatch->minor = static_cast<int>(std::strtol(szMinor, nullptr, 10));
    pPatch->buildPhase = static_cast<int>(std::strtol(szPhase, nullptr, 10));
    pPatch->buildNumber = static_cast<int>(std::strtol(szBuild, nullptr, 10));
    pPatch->combined = pPatch->major * 100 + pPatch->minor % 100;
    pPatch->cbExtractKiB = std::strtoull(szExtract, nullptr, 10);
    pPatch->cbPackageExtractKiB = std::strtoull(szPackage, nullptr, 10);
    pPatch->cbIndexDbExtractKiB = std::strtoull(szIndexDb, nullptr, 10);
    pPatch->cbHdPackExtractKiB = std::strtoull(szHdPack, nullptr, 10);

    if (pPatch->buildNumber == 0 || pPatch->combined <= 99) {
        BLOG_ERR("bad buildnumber or version of patch in [%s]: %s, %s, %s", szPath, szBuild, szMajor, szMinor);
        return Fail(pErr, UPDT_ERR_PATCH_VERSION);
    }
    return 0;
}

}  // namespace updater::analysis

int PatchVersionRead(const char *szDir, PatchVersionInfo *pPatch, int *pErr) {
    if (!szDir || !pPatch || !pErr) {
        BLOG_ERR("bad parameters");
        return -1;
    }
    char szPath[512];
    const int len = std::snprintf(szPath, sizeof szPath, "%s/%s", szDir, kPatchVersionFile);
    if (len < 0 || static_cast<size_t>(len) >= sizeof szPath) {
        BLOG_ERR("the file [%s]", szPath);
        return Fail(pErr, UPDT_ERR_PATCH_VERSION);
    }
    return PatchVersionFileRead(szPath, pPatch, pErr);
}
