// The files the web interface and the operator read while the upgrade runs.
#pragma once

#define UPDATE_PROGRESS_FILE "/tmp/update.progress"
#define UPDATE_MESSAGE_FILE "/tmp/update.message"
#define UPDATE_LOG_FILE "/var/log/brenupdate.log"

// Writes "%c:%d:      " at the start of the progress file; values above 100
// are written as 100.  Failures never change the upgrade's course.
void UpdateProgressSet(char chStage, int value);

// Appends "<local time>\t<text>" to the upgrade log; NULL writes nothing.
void UpdateLogAppend(const char *szText);

// Writes szText at the start of szPath under an exclusive flock.
// 0 written; -1 cannot be opened or created; -2 not locked; -3 write failed.
int FileWriteLocked(const char *szPath, const char *szText, int fRetry);
