// HA client library: logger, running state and role of this node.
#pragma once

#include <syslog.h>

// Every HA message: "[HA-%s] %s:%d: " with the level word, the logging unit
// and the source line, then the text.  Opens the system log on every call.
void HALog(int priority, const char *szFormat, ...) __attribute__((format(printf, 2, 3)));

// Formats the caller's text and sends it through HALog as
// "[HA-%s] %s:%d: %s", so that outside text never reaches a format.
// "%m" in szFormat is the text of errno on entry.
void HALogText(int priority, const char *szLevel, const char *szUnit, int line,
               const char *szFormat, ...) __attribute__((format(printf, 5, 6)));

// The level words and the priority each one fixes.
#define HA_PRIO_ERROR LOG_ERR
#define HA_PRIO_WARN LOG_WARNING
#define HA_PRIO_NOTICE LOG_NOTICE
#define HA_PRIO_INFO LOG_INFO
#define HA_PRIO_DEBUG LOG_DEBUG

// HA_LOG(ERROR, "ha", "Failed to open %s: %m", path): level is one of
// ERROR, WARN, NOTICE, INFO, DEBUG; unit is the logging unit's name.
#define HA_LOG(level, unit, fmt, ...) \
    HALogText(HA_PRIO_##level, #level, (unit), __LINE__, fmt __VA_OPT__(, ) __VA_ARGS__)

// 1 when HA runs on this machine, 0 when not.
int HAIsRunning();

// 1 when HA runs and this node holds the active role, 0 otherwise.
int HAIsRoleActive();

// 1 when the pair has its second (passive) server, 0 when it has none, -1
// when that cannot be said (HA down, or a server in error).
int HAIsPassiveExist();
