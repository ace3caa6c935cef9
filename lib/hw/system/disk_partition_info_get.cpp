#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/proc.h"
#include "hw/system.h"
#include "system/system_internal.h"

namespace {

constexpr const char *kBlanks = " \t";

// The start of the field after the current one, or nullptr when the line
// ends first.
const char *NextField(const char *p) {
    p += std::strcspn(p, kBlanks);
    p += std::strspn(p, kBlanks);
    return *p ? p : nullptr;
}

// A field that holds no digits at all is no number, though strtoull would
// answer 0 for it.
bool ParseUnsigned(const char *p, int base, uint64_t *pValue) {
    char *end = nullptr;
    *pValue = std::strtoull(p, &end, base);
    return end != p;
}

bool ParseSigned(const char *p, int64_t *pValue) {
    char *end = nullptr;
    *pValue = std::strtoll(p, &end, 10);
    return end != p;
}

// Fields: device, start, end, sectors, type id (hexadecimal), type name.
bool ParseLine(char *szLine, uint64_t *pStart, int64_t *pSize, uint64_t *pType) {
    szLine[std::strcspn(szLine, "\r\n")] = '\0';
    const char *p = szLine + std::strspn(szLine, kBlanks);
    if (!*p || !(p = NextField(p)) || !ParseUnsigned(p, 10, pStart)) return false;
    if (!(p = NextField(p)) || !(p = NextField(p)) || !ParseSigned(p, pSize)) return false;
    return (p = NextField(p)) && ParseUnsigned(p, 16, pType);
}

}  // namespace

namespace bren::system {

int64_t PartitionLineRead(FILE *fp, uint64_t *pStart, uint64_t *pType) {
    char szLine[256];
    uint64_t start = 0;
    uint64_t type = 0;
    int64_t size = -1;
    if (!BLIBCProcFgets(szLine, sizeof szLine, fp) || !ParseLine(szLine, &start, &size, &type)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return -1;
    }
    *pStart = start;
    *pType = type;
    return size;
}

}  // namespace bren::system

int64_t BRENDiskPartitionInfoGet(int partition, const char *szDisk, uint64_t *pStart, uint64_t *pType) {
    if (partition < 1 || !szDisk || !pStart || !pType) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (std::strncmp(szDisk, "/dev/", 5) == 0) szDisk += 5;
    char szPartArg[64];
    char szDevice[256];
    std::snprintf(szPartArg, sizeof szPartArg, "-N%d", partition);
    std::snprintf(szDevice, sizeof szDevice, "/dev/%s", szDisk);

    FILE *fp = BLIBCPopen(BREN_SFDISK, "r", "-l", "-uS", szPartArg, szDevice, nullptr);
    if (!fp) return -1;
    const int64_t size = bren::system::PartitionLineRead(fp, pStart, pType);
    BLIBCPclose(fp);
    return size;
}
