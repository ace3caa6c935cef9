// Helpers shared by the disk files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace bren::disk {

// The text after the last "/" (the whole text when it has none).
const char *NameAfterSlash(const char *szPath);
// The path without a leading "/dev/".
const char *NameAfterDev(const char *szPath);
// The first line of a file, line feed included, at most cbMax - 1 bytes.
// False when the file cannot be opened or holds nothing.
bool ReadFirstLine(const char *szPath, std::string *pLine, int cbMax = 1024);
// "/run/brenstorage/disks/<name>/<attr>" for the short name scanned from a
// device path with "/dev/%s" (at most 31 characters); false when the path
// has no such name.
bool CacheFilePath(const char *szPath, const char *szAttr, std::string *pFile);

}  // namespace bren::disk

namespace bren::disk {
// The SCT status temperature in the hexadecimal dump of the SCSI tool on fp
// (0 to 100), or -1 when the dump holds none.
int SctTemperatureRead(FILE *fp);
// Bit 0 of IDENTIFY word 206 in the identify tool's dump on fp; 0 when the
// dump has no such word.
int SctWordBitRead(FILE *fp);
// The temperature in a SMART data sector (512 bytes): the raw value of
// attribute 194, else of 190; -1 when it holds neither.
int SmartDataTemperature(const unsigned char *pData);
// The temperature in a SCSI temperature log page (512 bytes), -1 when the
// page is no temperature page.
int SasLogTemperature(const unsigned char *pPage);
}  // namespace bren::disk

namespace bren::disk {
// 1 when a SCSI host of the disk runs the driver named szDriverLine (its
// proc_name line, line feed included), 0 when none does, -1 for a null disk
// or no host; log lines name szSourceFile.
int ScsiHostDriverIs(const char *szDisk, const char *szDriverLine, const char *szSourceFile);
}  // namespace bren::disk

namespace bren::disk {
// An integer override of the disk-status override file: 1 with *pValue, 0
// when there is none or it is not a decimal number in range, -1.
int StatusDebugIntGet(const char *szPath, const char *szKey, int32_t *pValue);
}  // namespace bren::disk

namespace bren::disk {
// Whether the regular-expression compiler can take szPattern within a
// bounded size: at most 1024 characters, and no repetition operator right
// after another one (escapes and bracket expressions hold none).
bool PatternBounded(const char *szPattern);
}  // namespace bren::disk
