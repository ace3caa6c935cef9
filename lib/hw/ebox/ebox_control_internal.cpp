#include <syslog.h>
#include <unistd.h>

#include "core/error.h"
#include "ebox/ebox_internal.h"

namespace bren::ebox {

bool LockTake(BRENEBoxHandle *h, int *pCode, const char *szFile, int line) {
    if (!h->Wait || h->Wait(h)) return true;
    if (pCode)
        *pCode = BLIBC_ERR_CHILD;
    else
        syslog(LOG_ERR, "%s:%d Wait fail", szFile, line);
    return false;
}

void LockGive(BRENEBoxHandle *h, int *pCode, const char *szFile, int line) {
    if (!h->Signal || h->Signal(h)) return;
    if (pCode)
        *pCode = BLIBC_ERR_CHILD;
    else
        syslog(LOG_ERR, "%s:%d Signal fail", szFile, line);
}

namespace {

int Update3xxx(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t, int), int arg, int *pCode, const char *szFile,
               int line) {
    if (!LockTake(h, pCode, szFile, line)) return 0;
    uint32_t word = 0;
    int ret = 0;
    if (BRENEBox3xxxAllInputInfoGet(h, &word)) ret = BRENEBoxGpioInfoSet(h, compute(word, arg), 0);
    LockGive(h, pCode, szFile, line);
    return ret;
}

}  // namespace

int Locked3xxxUpdate(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t, int), int arg, const char *szFile, int line) {
    return Update3xxx(h, compute, arg, nullptr, szFile, line);
}

int Locked3826Update(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t, int), int arg, int *pCode, const char *szFile,
                     int line) {
    return Update3xxx(h, compute, arg, pCode, szFile, line);
}

int Map9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t *pMapped) {
    if (!h->GpioIndexMap) return BLIBC_ERR_NOT_PROVIDED;
    *pMapped = h->GpioIndexMap(h, gpio);
    return *pMapped == 0xFF ? BLIBC_ERR_CHILD : 0;
}

int Locked9705Update(BRENEBoxHandle *h, uint32_t gpio, uint32_t mapped, uint32_t (*compute)(uint32_t, int), int arg,
                     int *pCode) {
    if (!LockTake(h, pCode)) return 0;
    uint32_t value = 0;
    int ret = 0;
    if (!BRENEBoxGpioInfoGet(gpio, h, &value, 0)) {
        *pCode = BLIBC_ERR_CHILD;
    } else {
        // Only the data byte is the line's state; address and strobe bits are ours.
        ret = BRENEBoxGpioInfoSet(h, mapped | (compute(value & 0xFFu, arg) & 0xFFu), 0);
        if (!ret) *pCode = BLIBC_ERR_CHILD;
    }
    LockGive(h, pCode);
    return ret;
}

int Check9705(BRENEBoxHandle *h, int recovering, bool bad, int errState, const char *szFile, int line) {
    if (!h || bad) {
        BLIBCErrSet(BLIBC_ERR_BAD_PARAM, szFile, line);
        return 0;
    }
    const int err = ErrorState(h);
    if (err < 0) {
        BLIBCErrSet(errState, szFile, line);
        return 0;
    }
    return err > 0 ? recovering : -1;
}

bool Mapped9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t *pMapped, const char *szFile, int line) {
    if (const int code = Map9705(h, gpio, pMapped)) {
        BLIBCErrSet(code, szFile, line);
        return false;
    }
    return true;
}

int Update9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t mapped, uint32_t (*compute)(uint32_t, int), int arg,
               const char *szFile, int line) {
    int errCode = 0;
    const int ret = Locked9705Update(h, gpio, mapped, compute, arg, &errCode);
    if (errCode) BLIBCErrSet(errCode, szFile, line);
    return ret;
}

namespace {

// arg: the bits to change in its low byte, their new values in the next.
uint32_t LineBits(uint32_t data, int arg) {
    const uint32_t mask = static_cast<uint32_t>(arg) & 0xFFu;
    return (data & ~mask) | ((static_cast<uint32_t>(arg) >> 8) & mask);
}

}  // namespace

int Line9705Set(BRENEBoxHandle *h, uint32_t bit, bool high, const char *szFile, int line) {
    if (const int ret = Check9705(h, 0, false, BLIBC_ERR_CHILD, szFile, line); ret >= 0) return ret;
    uint32_t mapped = 0;
    if (!Mapped9705(h, 17, &mapped, szFile, line)) return 0;
    const int arg = static_cast<int>(bit | (high ? bit << 8 : 0));
    return Update9705(h, 17, mapped, LineBits, arg, szFile, line);
}

int LockedPulse(BRENEBoxHandle *h, const uint32_t *words, const unsigned *pausesUs, int n, int *pCode,
                const char *szFile, int line) {
    if (!LockTake(h, pCode, szFile, line)) return 0;
    int ret = 1;
    for (int i = 0; i < n; ++i) {
        if (i > 0) ::usleep(pausesUs[i - 1]);
        if (!BRENEBoxGpioInfoSet(h, words[i], 0)) {
            if (pCode) *pCode = BLIBC_ERR_CHILD;
            ret = 0;
            break;
        }
    }
    LockGive(h, pCode, szFile, line);
    return ret;
}

}  // namespace bren::ebox
