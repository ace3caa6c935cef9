#include <sys/sem.h>

#include <cerrno>

#include "hw/ebox.h"

int BRENEBox3xxxSemGet(BRENEBoxHandle *h, int32_t *pSemid) {
    if (!h || !pSemid) return 0;
    const key_t key = static_cast<key_t>(BRENEBOX_SEM_KEY_BASE + h->hostIndex);
    int id = ::semget(key, 1, IPC_CREAT | IPC_EXCL | 0666);
    if (id >= 0) {
        // Only the creator starts the lock free; later programs share its state.
        // A set that could not be started would stay taken for every program:
        // remove it so that the next one creates it afresh.
        if (::semctl(id, 0, SETVAL, 1) != 0) {
            ::semctl(id, 0, IPC_RMID);
            return 0;
        }
        *pSemid = id;
        return 1;
    }
    if (errno != EEXIST) return 0;
    *pSemid = ::semget(key, 1, 0666);
    return 1;
}
