#include <syslog.h>

#include <cstdarg>

#include "ha/ha.h"

void HALog(int priority, const char *szFormat, ...) {
    // Opened on every call, never closed: the library may log before anyone
    // else has opened the log, and the program's own name is kept.
    openlog(nullptr, LOG_PID | LOG_CONS, LOG_USER);
    va_list ap;
    va_start(ap, szFormat);
    vsyslog(priority, szFormat, ap);
    va_end(ap);
}
