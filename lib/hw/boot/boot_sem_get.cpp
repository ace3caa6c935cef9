#include <sys/sem.h>

#include <cerrno>

#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENBootSemGet(int *pSemId) {
    if (!pSemId) return 0;
    int id = ::semget(bren::boot::kSemKey, 1, IPC_CREAT | IPC_EXCL | bren::boot::kSemPerms);
    if (id >= 0) {
        // The creator starts the semaphore free.
        if (::semctl(id, 0, SETVAL, 1) != 0) return 0;
        *pSemId = id;
        return 1;
    }
    if (errno != EEXIST) return 0;
    id = ::semget(bren::boot::kSemKey, 1, bren::boot::kSemPerms);
    if (id < 0) return 0;
    *pSemId = id;
    return 1;
}
