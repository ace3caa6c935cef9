#include "core/error.h"
#include "error/error_internal.h"

thread_local BLIBCLastErrorRecord BLIBCLastError = {0, nullptr, 0};

void BLIBCErrSet(int code, const char *szFile, int line) {
    BLIBCLastError.code = code;
    BLIBCLastError.file = szFile;
    BLIBCLastError.line = line;
}
