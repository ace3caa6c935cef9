#include <cstdio>

#include "progress/progress.h"

void UpdateProgressSet(char chStage, int value) {
    if (value > 100) value = 100;
    char record[32];
    std::snprintf(record, sizeof record, "%c:%d:      ", chStage, value);
    (void)FileWriteLocked(UPDATE_PROGRESS_FILE, record, 1);
}
