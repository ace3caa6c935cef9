#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/serial.h"
#include "core/str.h"
#include "core/util.h"
#include "serial/serial_internal.h"

namespace {

const char *KernelFile(int which) {
    switch (which) {
    case BREN_SERIAL_MAIN: return "/proc/sys/kernel/bren_serial";
    case BREN_SERIAL_CUSTOM: return "/proc/sys/kernel/bren_custom_serial";
    default: return nullptr;
    }
}

}  // namespace

int BRENSerialNumberRead(char *szBuf, int cbBuf, int which) {
    if (!szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const char *path = KernelFile(which);
    if (!path) return -1;

    bren::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd) return -1;
    return bren::serial::KernelSerialRead(fd.get(), szBuf, cbBuf);
}

int BRENChassisSerialNumberGet(char *szBuf, int cbBuf) {
    if (!szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // Anyone may plant a link or a FIFO in /tmp: neither is followed or
    // waited on.
    bren::UniqueFile fp(bren::FopenRegularNoFollow("/tmp/bren-chassis-serial-number", "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    return bren::serial::ChassisSerialRead(fp.get(), szBuf, cbBuf);
}

namespace bren::serial {

int KernelSerialRead(int fd, char *szBuf, int cbBuf) {
    char serial[36] = {};
    ssize_t n;
    do {
        n = ::read(fd, serial, sizeof serial - 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return -1;

    size_t len = std::strlen(serial);
    if (len > 0 && serial[len - 1] == '\n') serial[--len] = '\0';
    // A cut serial would be a different serial: the caller gets none.
    if (len >= static_cast<size_t>(cbBuf)) {
        std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    std::memcpy(szBuf, serial, len + 1);
    return 0;
}

int ChassisSerialRead(FILE *fp, char *szBuf, int cbBuf) {
    char serial[36] = {};
    if (!std::fgets(serial, sizeof serial, fp)) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    if (BLIBCStrTrimSpace(serial, nullptr) < 0) return -1;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", serial);
    return 0;
}

}  // namespace bren::serial

int BRENGetLocalSerialNumber(char *szBuf, int cbBuf) {
    return BRENSerialNumberRead(szBuf, cbBuf, BREN_SERIAL_MAIN);
}

int BRENGetLocalCustomSerialNumber(char *szBuf, int cbBuf) {
    return BRENSerialNumberRead(szBuf, cbBuf, BREN_SERIAL_CUSTOM);
}
