/*
 * Runs a shell command and reduces its outcome to 0 or -1; the exact status goes only to syslog.
 */
#include <syslog.h>

#include "place/place.h"
#include "place/place_internal.h"

int UPDTExecute(const char *szCommand) {
    if (!szCommand) return -1;
    const int status = updater::place::ShellStatus(szCommand);
    if (status != 0) {
        syslog(LOG_ERR, "%s(%d): failed to execute cmd=[%s], ret = %d", "UPDTExecute", __LINE__, szCommand,
               status);
        return -1;
    }
    return 0;
}
