#include "ha/libcrm.h"

int HACrmIsIPUnmanaged() { return HACrmIsManaged("IP") == 1 ? 0 : 1; }
