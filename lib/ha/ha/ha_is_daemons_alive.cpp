#include "ha/ha.h"
#include "ha/status.h"

int HAIsDaemonsAlive() {
    const int corosync = HAIsCorosyncAlive();
    const int pacemaker = HAIsPacemakerAlive();
    // One without the other is a broken cluster, worth a line.
    if (corosync != pacemaker) HA_LOG(ERROR, "ha", "ERROR. corosync:%d. pcmk:%d.", corosync, pacemaker);
    return corosync == 1 && pacemaker == 1 ? 1 : 0;
}
