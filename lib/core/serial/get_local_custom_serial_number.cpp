#include "core/serial.h"

int BRENGetLocalCustomSerialNumber(char *szBuf, int cbBuf) {
    return BRENSerialNumberRead(szBuf, cbBuf, BREN_SERIAL_CUSTOM);
}
