// Shared pieces of the SMART interfaces: ATA command encodings, SG_IO, and
// the decoding of identify data.
#pragma once

#include <cstdint>

namespace bren::smartctl {

// Registers of one ATA command with a 512-byte data-in transfer.
struct AtaCmd {
    uint8_t command;
    uint8_t feature;
    uint8_t count;
    uint8_t lbal;
    uint8_t lbam;
    uint8_t lbah;
};

// The registers of an ATA-class command number; false for numbers the
// interfaces do not know.
bool AtaCmdFor(int command, AtaCmd *pCmd);

// ATA PASS-THROUGH(16), PIO data-in of one sector.
void SatCdbBuild(const AtaCmd &cmd, uint8_t cdb[16]);

// SG_IO with a 32-byte sense buffer and a 30 s timeout; dxferDir is one of
// SG_DXFER_*.  0, or -1 when the ioctl or the device reports a failure.
int SgIo(int fd, const uint8_t *pCdb, int cbCdb, int dxferDir, void *pData, unsigned cbData);

// Serial (words 10-19) and firmware (words 23-26) of an IDENTIFY sector; -1
// when the sector carries the checksum signature and its sum is not 0.
int AtaIdentifyParse(const unsigned char *pSector, char *szFirm, int cbFirm, char *szSerial, int cbSerial);

// Serial of an INQUIRY page 0x80 buffer and revision of a standard INQUIRY.
void ScsiSerialParse(const unsigned char *pPage, char *szSerial, int cbSerial);
void ScsiFirmParse(const unsigned char *pInquiry, char *szFirm, int cbFirm);

// Trim the serial and put "_" for every inner blank.
void SerialFixup(char *szSerial, int cbSerial);

// Whether a SMART data or thresholds sector (512 bytes) as the disk sent it
// is taken: its 8-bit sum must be 0.  A taken data sector (fData) has its
// 16-bit fields put in the host's order.
bool SmartSectorAccept(unsigned char *pSector, bool fData);

}  // namespace bren::smartctl
