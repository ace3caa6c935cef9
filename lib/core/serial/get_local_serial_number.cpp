#include "core/serial.h"

int BRENGetLocalSerialNumber(char *szBuf, int cbBuf) {
    return BRENSerialNumberRead(szBuf, cbBuf, BREN_SERIAL_MAIN);
}
