#include <sys/sem.h>

#include <cerrno>

#include "core/log.h"
#include "hw/ebox.h"

int BRENEBox3xxxWait(BRENEBoxHandle *h) {
    if (!h) return 0;
    if (h->Semid < 0 && !BRENEBox3xxxSemGet(h, &h->Semid)) {
        BLOG_ERR("BRENEBox3xxxSemGet fail\n");
        return 0;
    }
    // SEM_UNDO: the kernel gives the lock back when its holder dies.
    struct sembuf op = {0, -1, SEM_UNDO};
    if (::semop(h->Semid, &op, 1) != 0) {
        BLOG_ERR("semop fail semid %d errno %d\n", h->Semid, errno);
        return 0;
    }
    return 1;
}
