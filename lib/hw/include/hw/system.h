// The system device and the model's hardware version.
#pragma once

#include <cstdint>

int BRENDiskSysDevicePathGet(char *szBuf, int32_t cbBuf);
int BRENHwVersionGet(char *szBuf, int32_t cbBuf);
