#include <sodium.h>

#include <cstring>

#include "core/conf.h"
#include "core/file.h"
#include "core/serial.h"
#include "ha/serial.h"
#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"

namespace {

// Models with support_xa take the serial the system reports (the pair's
// while HA runs); every other model the kernel's own.
using SerialGetter = int (*)(char *, int);

SerialGetter SerialSource() {
    char szXa[255] = "";
    if (BLIBCFileGetKeyValue(kBrenInfoDefaults, "support_xa", szXa, sizeof szXa, 0) > 0 &&
        std::strcmp(szXa, "yes") == 0) {
        return BRENGetSerialNumber;
    }
    return BRENGetLocalSerialNumber;
}

}  // namespace

int BRENVaultSerialHash(unsigned char *pOut, size_t cbOut) {
    if (!pOut || !updater::vault::HashLengthOk(cbOut)) return 0;
    updater::vault::Secret<36> serial;
    char *szSerial = reinterpret_cast<char *>(serial.bytes);
    if (SerialSource()(szSerial, sizeof serial.bytes) < 0) return 0;
    const size_t len = strnlen(szSerial, sizeof serial.bytes - 1);
    return crypto_generichash(pOut, cbOut, serial.bytes, len, nullptr, 0) == 0 ? 1 : 0;
}
