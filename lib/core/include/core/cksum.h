// Directory checksum lists: "checksum.bren" names every release file of a
// directory with its cksum line and a four-byte sample, and these functions
// check a directory against it.  Results are codes (0 = the directory
// matches), never stored in the last-error record.
#pragma once

#include <cstdint>

// The list's own name inside the directory it describes.
inline constexpr const char kCksumListName[] = "checksum.bren";

// 0 when szDir matches its list (the trailer optional); 0x3100 for a null or
// empty path; otherwise the code of BLIBCCksumCheckDir.
int BLIBCCksumCheck(const char *szDir);

// 0 when szDir matches its list, else the first failure's code: 0x0900 the
// list, a sample or the temporary file does not open; 0x0A00 a short sample;
// 0x0B00 the tool's output did not reach the temporary file; 0x2600 a seek;
// 0x2700 a listed file is missing; 0x3200 a file grew; 0x3800 a mismatch, a
// malformed line or read, an entry outside the directory, nothing verified;
// 0x8100 the temporary file or the cksum tool failed.  With
// fTrailerRequired the list must end in its "#Brencksum" trailer.
int BLIBCCksumCheckDir(const char *szDir, int fTrailerRequired);

// 0 when the first two fields of the first line of "/tmp/cksum.tmp" are
// szCksum and szSize; 0x3800 when not; 0x0900 when the file does not open.
int BLIBCCksumTmpMatch(const char *szCksum, const char *szSize);

// Samples four bytes of szPath (lstat: a symlink is not followed).  *pOffset
// below 0 picks a random offset; 0 or more is a recorded sample position
// (size + offset) and gives the offset back.  Devices, FIFOs and empty files
// have fixed samples.  0, or 0x2700 (lstat), 0x3200 (the file is larger than
// recorded), 0x0900 (open), 0x2600 (seek), 0x0A00 (short read), 0x0D00 (a
// null out-pointer).
int BLIBCFileStatSize(const char *szPath, int64_t *pOffset, int64_t *pValue, int64_t *pSize);
