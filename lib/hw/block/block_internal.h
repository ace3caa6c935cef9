// Shared by the block-device files.
#pragma once

#include <cstdio>

namespace bren::block {

// szPath without a leading "/dev/".
const char *SkipDevPrefix(const char *szPath);

// The major number of the "device-mapper" line of /proc/devices text read
// from fp, or -1 when no line names it.
int DmMajorRead(FILE *fp);

// The first line of a /sys/block/<name>/dev file ("major:minor") read from
// fp: true with the major number; each failure is logged with szPath.
bool DevMajorRead(FILE *fp, const char *szPath, int *pMajor);

}  // namespace bren::block
