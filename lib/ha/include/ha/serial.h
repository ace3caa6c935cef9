// The machine's serial numbers as the system reports them: the pair's
// serial while HA runs, else the kernel's.  They belong with the core
// library's serial readers (core/serial.h) but take the pair's serial from
// the HA library, which itself stands on the core library; living here
// keeps the two static libraries free of a link cycle.
#pragma once

// 0 and the serial; -1 on a two-head model without HA, or on failure.  A
// serial that does not fit leaves an empty string, 0 and last error 0x0D00.
int BRENGetSerialNumber(char *szBuf, int cbBuf);
int BRENGetCustomSerialNumber(char *szBuf, int cbBuf);
