#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/proc.h"
#include "core/util.h"

int BLIBCProcNotInDocker(pid_t pid) {
    char path[24];
    std::snprintf(path, sizeof(path), "/proc/%d/cgroup", static_cast<int>(pid));
    bren::UniqueFile fp(std::fopen(path, "re"));
    if (!fp) return 0;
    char *line = nullptr;
    size_t cap = 0;
    ssize_t n = getline(&line, &cap, fp.get());
    int result = n > 0 && !std::strstr(line, "docker") ? 1 : 0;
    std::free(line);
    return result;
}
