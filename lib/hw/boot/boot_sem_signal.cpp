#include <sys/sem.h>

#include <cerrno>

#include "core/log.h"
#include "hw/boot_lock.h"

int BRENBootSemSignal() {
    int semId = -1;
    if (!BRENBootSemGet(&semId)) {
        BLOG_ERR("BRENBootSemGet fail\n");
        return 0;
    }
    struct sembuf give = {0, 1, SEM_UNDO};
    if (::semop(semId, &give, 1) != 0) {
        BLOG_ERR("semop fail semid %d errno %d\n", semId, errno);
        return 0;
    }
    return 1;
}
