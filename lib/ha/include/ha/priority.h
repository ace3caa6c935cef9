// Process priority of HA queries made for the web interface's storage
// pages, and the pair's serial number.
#pragma once

#include <climits>

// "Not set" value of the two out-of-memory fields of a priority set.
constexpr int HA_PRIORITY_NOT_SET = INT_MIN;

// The raised set: nice -15, real-time I/O level 0, out-of-memory scores
// -900 and -13.
constexpr int HA_PRIORITY_RAISED_NICE = -15;
constexpr int HA_PRIORITY_RAISED_IOPRIO = 0x2000;
constexpr int HA_PRIORITY_RAISED_OOM_SCORE_ADJ = -900;
constexpr int HA_PRIORITY_RAISED_OOM_ADJ = -13;

// Applies a priority set; an I/O priority without class bits is taken as
// best-effort at that level.  Only one of the out-of-memory files is
// written: "/proc/self/oom_score_adj", or "/proc/self/oom_adj" when that
// one is not set or cannot be written.  Failures set the last error only.
void HASetPriority(int nice, int ioprio, int oomScoreAdj, int oomAdj);
// Reads the current set; only one out-of-memory value is filled, the other
// is left as it was.  1, or 0 on failure.
int HAGetPriority(int *pNice, int *pIoprio, int *pOomScoreAdj, int *pOomAdj);
// 1 when HA runs and this process is one of the storage pages' programs.
int HACheckIfChangePriority();

// The pair's serial (custom non-zero: the custom serial) from ha.conf, else
// the machine's own.  0 (an empty buffer with last error 0x0D00 when it does
// not fit), -1 on failure.
int HAGetSN(int custom, char *szBuf, int cbBuf);
