#include "core/error.h"
#include "error/error_internal.h"

int BLIBCErrGetLine() { return BLIBCLastError.line; }
