#include <cstdlib>
#include <new>
#include <string>

#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/status.h"
#include "ha/util.h"

namespace {

// The cluster tools call each other by name and find their agents under
// OCF_ROOT.
void BuildPath(std::string &path) {
    if (path.find(HA_PKG_TARGET "/sbin:") == std::string::npos) path.insert(0, HA_PKG_TARGET "/sbin:");
    if (path.find(HA_PKG_TARGET "/usr/bin:") == std::string::npos) path.insert(0, HA_PKG_TARGET "/usr/bin:");
    if (path.find("/usr/bin:") == std::string::npos) path.insert(0, "/usr/bin:");
    if (path.find(":/usr/local/bin") == std::string::npos) path.append(":/usr/local/bin");
}

}  // namespace

int HASetToolEnv() {
    std::string path;
    if (HAGetEnv("PATH", path) < 0) {
        HA_LOG(ERROR, "ha", "Failed to get env of PATH");
        return -1;
    }
    try {
        BuildPath(path);
    } catch (const std::bad_alloc &) {
        HA_LOG(ERROR, "ha", "Failed to get env of PATH");
        return -1;
    }
    if (::setenv("PATH", path.c_str(), 1) != 0 || ::setenv("OCF_ROOT", HA_PKG_OCF_ROOT, 1) != 0) {
        HA_LOG(ERROR, "ha", "%m");
        return -1;
    }
    return 0;
}
