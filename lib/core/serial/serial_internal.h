#pragma once

#include <cstdio>

inline constexpr const char kGlusterConf[] = "/var/packages/GlusterfsMgmt/etc/brengluster.conf";

namespace bren::serial {

// The serial number in a kernel serial entry open on fd, as the getters
// answer it: 0 with it in szBuf (all zeros, last error 0x0D00, when it does
// not fit), -1 when fd cannot be read.
int KernelSerialRead(int fd, char *szBuf, int cbBuf);
// The chassis serial number on the first line of fp, trimmed and cut to
// szBuf: 0, or -1 with last error 0x0A00 when there is no line.
int ChassisSerialRead(FILE *fp, char *szBuf, int cbBuf);

}  // namespace bren::serial
