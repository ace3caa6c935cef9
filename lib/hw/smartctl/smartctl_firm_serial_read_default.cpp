#include "hw/smartctl.h"

int BRENSmartFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    return DoSmartFirmAndSerialRead(szDevice, szFirm, cbFirm, szSerial, cbSerial, 0);
}
