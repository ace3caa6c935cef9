#include "hw/smartctl.h"

int BRENSmartFirmAndSerialReadEx(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial,
                                 int noMask) {
    return DoSmartFirmAndSerialRead(szDevice, szFirm, cbFirm, szSerial, cbSerial, noMask);
}
