#include "smartctl/smartctl_internal.h"

#include <scsi/sg.h>
#include <sys/ioctl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/str.h"
#include "hw/disk.h"
#include "hw/smartctl.h"

namespace bren::smartctl {

namespace {

// The 16-bit fields of the SMART data sector: the revision, the flags of
// each of the 30 attribute entries, and the off-line collection time.
void SwapSmartFields(unsigned char *p) {
    std::swap(p[0], p[1]);
    for (int i = 0; i < 30; ++i) std::swap(p[2 + i * 12 + 1], p[2 + i * 12 + 2]);
    std::swap(p[364], p[365]);
}

}  // namespace

bool AtaCmdFor(int command, AtaCmd *pCmd) {
    // SMART commands carry the key 0x4F/0xC2 in the LBA mid/high registers.
    switch (command) {
    case BREN_SMART_CMD_IDENTIFY:
        *pCmd = {0xEC, 0, 1, 0, 0, 0};
        return true;
    case BREN_SMART_CMD_PIDENTIFY:
        *pCmd = {0xA1, 0, 1, 0, 0, 0};
        return true;
    case BREN_SMART_CMD_READ_VALUES:
        *pCmd = {0xB0, 0xD0, 1, 0, 0x4F, 0xC2};
        return true;
    case BREN_SMART_CMD_READ_THRESHOLDS:
        *pCmd = {0xB0, 0xD1, 1, 1, 0x4F, 0xC2};
        return true;
    default:
        return false;
    }
}

void SatCdbBuild(const AtaCmd &cmd, uint8_t cdb[16]) {
    std::memset(cdb, 0, 16);
    cdb[0] = 0x85;        // ATA PASS-THROUGH(16)
    cdb[1] = 4 << 1;      // PIO data-in
    cdb[2] = 0x0E;        // transfer from the device, in blocks, length in the count
    cdb[4] = cmd.feature;
    cdb[6] = cmd.count;
    cdb[8] = cmd.lbal;
    cdb[10] = cmd.lbam;
    cdb[12] = cmd.lbah;
    cdb[14] = cmd.command;
}

int SgIo(int fd, const uint8_t *pCdb, int cbCdb, int dxferDir, void *pData, unsigned cbData) {
    unsigned char sense[32] = {};
    sg_io_hdr_t hdr{};
    hdr.interface_id = 'S';
    hdr.cmd_len = static_cast<unsigned char>(cbCdb);
    hdr.cmdp = const_cast<unsigned char *>(pCdb);
    hdr.dxfer_direction = dxferDir;
    hdr.dxferp = pData;
    hdr.dxfer_len = cbData;
    hdr.sbp = sense;
    hdr.mx_sb_len = sizeof sense;
    hdr.timeout = 30000;
    if (ioctl(fd, SG_IO, &hdr) < 0) return -1;
    if ((hdr.info & SG_INFO_OK_MASK) != SG_INFO_OK) {
        // Some translators end even a good pass-through in a check condition
        // with the ATA Status Return descriptor.  The drive's own verdict is
        // its STATUS register (byte 21; byte 11 is ERROR): the command went
        // well only when the whole descriptor came back, the sense key is NO
        // SENSE or RECOVERED ERROR and STATUS shows neither ERR nor DF.
        const bool ataReturn = hdr.sb_len_wr >= 9 && (sense[0] & 0x7F) == 0x72 && sense[8] == 0x09;
        if (!ataReturn || hdr.sb_len_wr < 22) return -1;
        const unsigned key = sense[1] & 0x0F;
        if ((key != 0x00 && key != 0x01) || (sense[21] & (0x01 | 0x20))) return -1;
    }
    return 0;
}

namespace {

// ATA string: swap the bytes of every 16-bit word (at most 64 bytes), drop
// leading and trailing white space.
void AtaStringDecode(const unsigned char *pSrc, int cbSrc, char *szDst, int cbDst) {
    if (cbDst <= 0) return;
    char tmp[65] = {};
    int n = cbSrc < 64 ? cbSrc : 64;
    n &= ~1;
    for (int i = 0; i < n; i += 2) {
        tmp[i] = static_cast<char>(pSrc[i + 1]);
        tmp[i + 1] = static_cast<char>(pSrc[i]);
    }
    tmp[n] = '\0';
    const char *p = tmp;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t len = std::strlen(p);
    while (len > 0 && std::isspace(static_cast<unsigned char>(p[len - 1]))) --len;
    if (len >= static_cast<size_t>(cbDst)) len = static_cast<size_t>(cbDst) - 1;
    std::memcpy(szDst, p, len);
    szDst[len] = '\0';
}

}  // namespace

int AtaIdentifyParse(const unsigned char *pSector, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    if (pSector[510] == 0xA5 && BRENSmartChecksumGet(pSector) != 0) return -1;
    AtaStringDecode(pSector + 20, 20, szSerial, cbSerial);
    AtaStringDecode(pSector + 46, 8, szFirm, cbFirm);
    return 0;
}

void ScsiSerialParse(const unsigned char *pPage, char *szSerial, int cbSerial) {
    char tmp[256];
    // The page length byte is at most 255, inside the 512-byte buffer.
    const size_t n = pPage[3];
    std::memcpy(tmp, pPage + 4, n);
    tmp[n] = '\0';
    std::snprintf(szSerial, static_cast<size_t>(cbSerial), "%s", tmp);
}

void ScsiFirmParse(const unsigned char *pInquiry, char *szFirm, int cbFirm) {
    char tmp[5];
    std::memcpy(tmp, pInquiry + 32, 4);
    tmp[4] = '\0';
    const size_t limit = cbFirm < 5 ? static_cast<size_t>(cbFirm) : 5;
    std::snprintf(szFirm, limit, "%s", tmp);
}

void SerialFixup(char *szSerial, int cbSerial) {
    BLIBCStrTrimSpace(szSerial, nullptr);
    for (int i = 0; i < cbSerial; ++i) {
        char *blank = std::strchr(szSerial, ' ');
        if (!blank) break;
        *blank = '_';
    }
}

bool SmartSectorAccept(unsigned char *pSector, bool fData) {
    if (BRENSmartChecksumGet(pSector) != 0) return false;
    if (fData && BRENHostIsBigEndian() == 1) SwapSmartFields(pSector);
    return true;
}

}  // namespace bren::smartctl
