#include "core/error.h"
#include "error/error_internal.h"

const char *BLIBCErrGetFile() { return BLIBCLastError.file; }
