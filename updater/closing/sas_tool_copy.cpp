#include <sys/stat.h>

#include <new>
#include <string>

#include "closing/closing.h"
#include "core/log.h"
#include "core/proc.h"
#include "place/place.h"

namespace {

void Copy(const char *szPatchDir, const char *szTargetVolume) {
    const std::string src = std::string(szPatchDir) + "/" + PATCH_SAS_TOOL;
    struct stat st;
    if (::stat(src.c_str(), &st) != 0) return;
    const std::string dst = std::string(szTargetVolume) + "/" + UPGRADE_SAS_TOOL;
    if (::lstat(dst.c_str(), &st) == 0 && BLIBCExec("/bin/rm", "-rf", dst.c_str(), nullptr, nullptr) != 0)
        BLOG_ERR("remove %s fail [%m]", dst.c_str());
    if (BLIBCExec("/bin/cp", "-rf", src.c_str(), dst.c_str(), nullptr) != 0)
        BLOG_ERR("/bin/cp -rf %s %s fail.", src.c_str(), dst.c_str());
}

}  // namespace

void SasToolCopy(const char *szPatchDir, const char *szTargetVolume) {
    if (!szPatchDir || !szTargetVolume) {
        BLOG_ERR("parameter cannot be NULL");
        return;
    }
    try {
        Copy(szPatchDir, szTargetVolume);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while copying %s", PATCH_SAS_TOOL);
    }
}
