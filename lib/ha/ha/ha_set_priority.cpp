#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/util.h"
#include "ha/priority.h"

namespace {

constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassShift = 13;
constexpr unsigned int kIoprioBestEffort = 2u << kIoprioClassShift;

bool WriteProcValue(const char *path, int value) {
    FILE *fp = std::fopen(path, "w");
    if (!fp) return false;
    const bool printed = std::fprintf(fp, "%d\n", value) > 0;
    return bren::FcloseChecked(fp) && printed;
}

}  // namespace

void HASetPriority(int nice, int ioprio, int oomScoreAdj, int oomAdj) {
    (void)::setpriority(PRIO_PROCESS, 0, nice);
    unsigned int io = static_cast<unsigned int>(ioprio);
    if ((io >> kIoprioClassShift) == 0) io |= kIoprioBestEffort;
    (void)::syscall(SYS_ioprio_set, kIoprioWhoProcess, ::getpid(), io);

    if (oomScoreAdj == HA_PRIORITY_NOT_SET) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
    } else if (WriteProcValue("/proc/self/oom_score_adj", oomScoreAdj)) {
        return;
    }
    // Kernels without the score file still have the old one.
    if (oomAdj == HA_PRIORITY_NOT_SET) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return;
    }
    if (!WriteProcValue("/proc/self/oom_adj", oomAdj)) BLIBC_SET_ERR(BLIBC_ERR_WRITE);
}
