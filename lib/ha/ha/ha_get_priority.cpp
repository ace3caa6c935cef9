#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/util.h"
#include "ha/ha_internal.h"
#include "ha/priority.h"

namespace {

constexpr int kIoprioWhoProcess = 1;

bool ReadProcValue(const char *path, int *pValue) {
    bren::UniqueFile fp(std::fopen(path, "r"));
    return fp && bren::ha::PriorityValueRead(fp.get(), pValue);
}

}  // namespace

bool bren::ha::PriorityValueRead(FILE *fp, int *pValue) { return std::fscanf(fp, "%d", pValue) == 1; }

int HAGetPriority(int *pNice, int *pIoprio, int *pOomScoreAdj, int *pOomAdj) {
    if (!pNice || !pIoprio || !pOomScoreAdj || !pOomAdj) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    *pNice = ::getpriority(PRIO_PROCESS, 0);
    *pIoprio = static_cast<int>(::syscall(SYS_ioprio_get, kIoprioWhoProcess, ::getpid()));
    // One of the two is enough, and the restore writes back only that one.
    if (ReadProcValue("/proc/self/oom_score_adj", pOomScoreAdj)) return 1;
    if (ReadProcValue("/proc/self/oom_adj", pOomAdj)) return 1;
    BLIBC_SET_ERR(BLIBC_ERR_READ);
    return 0;
}
