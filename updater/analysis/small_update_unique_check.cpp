#include <cstdio>

#include "analysis/analysis_internal.h"
#include "core/file.h"
#include "core/log.h"
#include "updater.h"

using namespace updater::analysis;

int SmallUpdateUniqueCheck() {
    SysVersionInfo sys = {};
    int err = 0;
    if (SysVersionRead("/", &sys, &err) != 0) return -1;

    char szPath[512];
    std::snprintf(szPath, sizeof szPath, "%s/%s", g_szPatchDir, kPatchVersionFile);
    if (!PatchVersionFileUsable(szPath)) {
        BLOG_ERR("the file [%s] is not exist", szPath);
        return -1;
    }
    char szUnique[129] = "";
    if (BLIBCFileGetKeyValue(szPath, "unique", szUnique, sizeof szUnique, 0) < 1) {
        BLOG_ERR("Fail to Read Patch Unique");
        return -1;
    }
    if (!SameUnique(sys.szUnique, szUnique)) {
        BLOG_ERR("Org Unique = [%s], New Unique=[%s]", sys.szUnique, szUnique);
        return -1;
    }
    return 0;
}
