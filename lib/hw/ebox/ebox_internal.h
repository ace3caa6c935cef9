// Shared private pieces of the expansion-unit family.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/util.h"

#include "hw/ebox.h"

namespace bren::ebox {

inline constexpr const char *kInfoName = "bren_pm_info";
inline constexpr const char *kGpioName = "bren_pm_gpio";
inline constexpr const char *kMakerPrefix = "Brenmoor-";
inline constexpr const char *kUnknown = "Unknown";
inline constexpr const char *kBiosDevice = "/dev/brenbios";
// Read, type 'K', number 0x29, one 32-bit integer.
inline constexpr unsigned long kBiosSupportIoctl = 0x80044B29UL;

// The two GPIO primitives every chip read and write goes through: a command
// word written to the host's command file, and the `gpio` value read back.
// Tests put a simulated port multiplier in their place.
struct GpioPort {
    int (*write)(BRENEBoxHandle *h, uint32_t word);
    int (*read)(BRENEBoxHandle *h, uint32_t *pValue);
};
extern GpioPort gGpioPort;
// Reads key `gpio` of the host's command file as hexadecimal; 1/0.
int GpioValueRead(BRENEBoxHandle *h, uint32_t *pValue);

// The platform query of expansion-unit support; tests replace it because
// no such device exists outside the system.  ioctl's result.
extern int (*gBiosSupportQuery)(int fd, int *pValue);
// Asks the BIOS device open on fd and sets *pSupported to 1 when it
// answers support; a negative answer leaves *pSupported as it was.  The
// resulting flag.
int BiosSupportAsk(int fd, int *pSupported);

// "name" equals "entry" or is a leading part of it: compared over the
// shorter of the name's length and the entry's length with its NUL.
inline bool ModelMatch(const char *name, const char *entry) {
    size_t n = std::strlen(name);
    size_t e = std::strlen(entry) + 1;
    return std::strncmp(name, entry, n < e ? n : e) == 0;
}

// Copies src into dst[cb] with truncation (cb > 0).
inline void CopyCut(char *dst, const char *src, size_t cb) {
    size_t n = std::strlen(src);
    if (n >= cb) n = cb - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Asks the handle's error-state slot when it is set.  -1 the query failed,
// 1 error handling is in progress, 0 otherwise (also without the slot).
int ErrorState(BRENEBoxHandle *h);

// The helpers below report as the public function that calls them: their
// log lines carry the file and line of the call, and a last-error code is
// handed back for the caller to record.

// Fills a handle's paths from the host directory (both truncated to 4095).
void PathsSet(BRENEBoxHandle *h, const char *szPath);
// Obtains the semaphore for a fresh handle; logs and leaves -1 on failure.
void SemInit(BRENEBoxHandle *h, const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// Model tables of the bare model names (their maker-prefixed answers).
struct ModelCount {
    const char *name;
    int count;
};
int ModelTableLookup(const ModelCount *table, size_t n, const char *name);

// The host lock around a control's sequence.  Without pCode a failure logs
// "Wait fail"/"Signal fail" (3xxx); with it, 0x2A00 is left in *pCode
// (9705, 3826).
bool LockTake(BRENEBoxHandle *h, int *pCode, const char *szFile = __builtin_FILE(), int line = __builtin_LINE());
void LockGive(BRENEBoxHandle *h, int *pCode, const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The locked part of every 3xxx control: rebuild the output word, write
// compute(word), all inside one hold of the host lock.  1/0.
int Locked3xxxUpdate(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t word, int arg), int arg,
                     const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The same for the 3826 power-button bit, whose lock failures are codes.
int Locked3826Update(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t word, int arg), int arg, int *pCode,
                     const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// A 9705 control's GPIO address: 0 with it, else the code to record:
// 0x2D00 without the map, 0x2A00 for a number the chip does not have.
int Map9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t *pMapped);

// The locked part of a 9705 control: read the line, write the mapped
// address OR compute(data byte).  1/0; a failed step leaves 0x2A00 in *pCode.
int Locked9705Update(BRENEBoxHandle *h, uint32_t gpio, uint32_t mapped, uint32_t (*compute)(uint32_t data, int arg),
                     int arg, int *pCode);

// The steps the 9705 controls share, each recording its failure under the
// caller's file and line, so that the record names the public function.
//
// The opening checks: a handle (and no other bad argument: bad), then the
// host's error state; below zero records errState, above zero (the host is
// recovering) answers recovering.  -1 when the control goes on, else its
// answer.
int Check9705(BRENEBoxHandle *h, int recovering, bool bad = false, int errState = BLIBC_ERR_CHILD,
              const char *szFile = __builtin_FILE(), int line = __builtin_LINE());
// Map9705, true with the address.
bool Mapped9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t *pMapped, const char *szFile = __builtin_FILE(),
                int line = __builtin_LINE());
// Locked9705Update, 1/0.
int Update9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t mapped, uint32_t (*compute)(uint32_t data, int arg), int arg,
               const char *szFile = __builtin_FILE(), int line = __builtin_LINE());
// A whole control of one line of GPIO 17: the opening checks (nothing is
// lit while the host recovers), the map, and the bit set high or low.
int Line9705Set(BRENEBoxHandle *h, uint32_t bit, bool high, const char *szFile = __builtin_FILE(),
                int line = __builtin_LINE());

// A sequence of whole words written under the lock with pauses between
// (microseconds); stops at the first failed write.  With pCode the 9705
// manner (0x2A00 left there for a failed write or lock) instead of the
// 3xxx one (lock failures logged).
int LockedPulse(BRENEBoxHandle *h, const uint32_t *words, const unsigned *pausesUs, int n, int *pCode,
                const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The model-tree walks of BRENEBoxPmpSlotInfoGet and
// BRENEBoxUnitMaxDiskCountGet on a tree already read: the property of a
// unit bay's "libata" node (0, or -1 with *pValue untouched), and the count
// of the unit's bays.
int PmpSlotInfoOf(const void *pFdt, const char *szModel, int slotNo, const char *szProp, uint32_t *pValue);
int UnitMaxDiskCountOf(const void *pFdt, const char *szModel);

}  // namespace bren::ebox
