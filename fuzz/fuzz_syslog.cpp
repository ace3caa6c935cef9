// Linked into every fuzz target: the readers' system-log lines are
// formatted in full (so that a line showing a bad field is checked by the
// sanitizers like any other access) and then dropped, so that a fuzzing run
// neither floods the machine's log nor waits on it.
#include <syslog.h>

#include <cstdarg>
#include <cstdio>

extern "C" void vsyslog(int, const char *szFormat, va_list args) {
    char line[2048];
    std::vsnprintf(line, sizeof line, szFormat, args);
}

extern "C" void syslog(int prio, const char *szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    vsyslog(prio, szFormat, args);
    va_end(args);
}

extern "C" void __syslog_chk(int prio, int, const char *szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    vsyslog(prio, szFormat, args);
    va_end(args);
}
