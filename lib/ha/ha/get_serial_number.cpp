#include "core/conf.h"
#include "core/serial.h"
#include "ha/ha.h"
#include "ha/priority.h"
#include "ha/serial.h"

// Core's serial reader; here because it calls HAGetSN (see ha/serial.h).
int BRENGetSerialNumber(char *szBuf, int cbBuf) {
    if (HAIsRunning() == 1) return HAGetSN(0, szBuf, cbBuf);
    // A two-head model's serial is the pair's, which only HA knows.
    if (BLIBCConfSupportDualHead() == 1) return -1;
    return BRENSerialNumberRead(szBuf, cbBuf, BREN_SERIAL_MAIN);
}
