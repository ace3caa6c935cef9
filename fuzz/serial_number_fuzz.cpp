// Feeds arbitrary bytes to the serial-number readers: as the kernel's
// serial entry (through an anonymous memory file) and as the chassis
// serial file (through a memory stream).  The first byte picks the size of
// the caller's buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_mem_file.h"
#include "serial/serial_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const MemFile entry;
    if (size < 2) return 0;
    const int cbBuf = 1 + data[0] % 64;
    ++data, --size;
    char szBuf[64];

    if (entry.Fill(data, size) && ::lseek(entry.fd, 0, SEEK_SET) == 0) {
        std::memset(szBuf, 'x', sizeof szBuf);
        const int ret = bren::serial::KernelSerialRead(entry.fd, szBuf, cbBuf);
        if (ret == 0 && ::strnlen(szBuf, cbBuf) >= static_cast<size_t>(cbBuf)) __builtin_trap();
    }
    if (FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "r")) {
        std::memset(szBuf, 'x', sizeof szBuf);
        const int ret = bren::serial::ChassisSerialRead(fp, szBuf, cbBuf);
        std::fclose(fp);
        if (ret == 0) {
            const size_t len = ::strnlen(szBuf, cbBuf);
            if (len >= static_cast<size_t>(cbBuf) || len > 35) __builtin_trap();
        }
    }
    return 0;
}
