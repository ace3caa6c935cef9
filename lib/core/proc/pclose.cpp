#include <cerrno>

#include "core/error.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

using bren::proc::ChildStream;

int BLIBCPclose(FILE *fp) {
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    pid_t pid = -1;
    bren::proc::ChildListLock();
    for (ChildStream **link = &bren::proc::g_childStreams; *link; link = &(*link)->next) {
        ChildStream *cs = *link;
        if (cs->stream != fp) continue;
        fclose(cs->stream);
        *link = cs->next;
        pid = cs->pid;
        delete cs;
        break;
    }
    bren::proc::ChildListUnlock();
    if (pid < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CLOSE);
        return -1;
    }
    int status = 0;
    if (bren::proc::WaitChild(pid, &status) < 0 && errno != ECHILD) {
        BLIBC_SET_ERR(BLIBC_ERR_CLOSE);
        return -1;
    }
    return status;
}
