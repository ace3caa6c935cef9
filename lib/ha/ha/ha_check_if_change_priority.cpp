#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/util.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/priority.h"

int bren::ha::CommandLineRaises(FILE *fp) {
    // The command line's words are separated by zero bytes: its first
    // "line" begins with the program's name.
    char line[1024] = {};
    if (!std::fgets(line, sizeof line, fp)) return -1;
    static const char kStorageCgi[] = "brenscgi_BREN.Storage.CGI.";
    static const char kCoreStorage[] = "brenscgi_BREN.Core.Storage.";
    return std::strncmp(line, kStorageCgi, sizeof kStorageCgi - 1) == 0 ||
                   std::strncmp(line, kCoreStorage, sizeof kCoreStorage - 1) == 0
               ? 1
               : 0;
}

int HACheckIfChangePriority() {
    if (HAIsRunning() != 1) return 0;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/cmdline", static_cast<int>(::getpid()));
    bren::UniqueFile fp(std::fopen(path, "r"));
    if (!fp) {
        HA_LOG(ERROR, "ha_check_if_change_priority", "Failed to open %s", path);
        return 0;
    }
    const int raises = bren::ha::CommandLineRaises(fp.get());
    if (raises < 0) {
        HA_LOG(ERROR, "ha_check_if_change_priority", "Failed to get cmdline");
        return 0;
    }
    return raises;
}
