#include "ha/libcrm.h"

int HACrmIsResourceRunning(const char *szResource) { return HACrmIsResourceOn(nullptr, szResource); }
