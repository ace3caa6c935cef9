#pragma once

struct BLIBCLastErrorRecord {
    int code;
    const char *file;
    int line;
};

// Zero at thread start: code 0, no file, line 0.
extern thread_local BLIBCLastErrorRecord BLIBCLastError;
