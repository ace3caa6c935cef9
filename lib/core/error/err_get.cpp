#include "core/error.h"
#include "error/error_internal.h"

int BLIBCErrGet() { return BLIBCLastError.code; }
