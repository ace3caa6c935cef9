// Feeds arbitrary bytes to the readers of what a device answers: the bytes
// are the sector an ATA IDENTIFY, a SCSI INQUIRY, a SMART data read or a
// SCSI temperature log page returns, and the page of an NVMe identify or
// health log; their first bytes are also a run of answers of the BIOS
// device to the expansion-unit support query.
#include <cstdint>
#include <cstring>

#include "disk/disk_internal.h"
#include "ebox/ebox_internal.h"
#include "hw/nvme.h"
#include "hw/smartctl.h"
#include "nvme/nvme_internal.h"
#include "smartctl/smartctl_internal.h"

namespace {

// A serial as the identity readers hand it on: no blank inside, no longer
// than its field.
void SerialCheck(const char *szSerial, size_t cbMax) {
    if (std::strlen(szSerial) > cbMax || std::strchr(szSerial, ' ')) __builtin_trap();
}

void Identity(const unsigned char *pSector, const unsigned char *pInquiry, int cbFirm, int cbSerial) {
    char szFirm[64], szSerial[64];
    std::memset(szFirm, 'x', sizeof szFirm);
    std::memset(szSerial, 'x', sizeof szSerial);
    if (bren::smartctl::AtaIdentifyParse(pSector, szFirm, cbFirm, szSerial, cbSerial) == 0) {
        bren::smartctl::SerialFixup(szSerial, cbSerial);
        if (std::strlen(szFirm) > 8) __builtin_trap();
        SerialCheck(szSerial, 20);
    }
    std::memset(szFirm, 'x', sizeof szFirm);
    std::memset(szSerial, 'x', sizeof szSerial);
    bren::smartctl::ScsiSerialParse(pSector, szSerial, cbSerial);
    bren::smartctl::ScsiFirmParse(pInquiry, szFirm, cbFirm);
    bren::smartctl::SerialFixup(szSerial, cbSerial);
    if (std::strlen(szFirm) > 4) __builtin_trap();
    SerialCheck(szSerial, static_cast<size_t>(cbSerial) - 1);
}

const uint8_t *gAnswers;
size_t gAnswerCount;

// One answer: the ioctl's result (-1 when the low bit of the first byte is
// set) and the integer it leaves.
int FakeQuery(int, int *pValue) {
    if (gAnswerCount == 0) return -1;
    const uint8_t *p = gAnswers;
    gAnswers += 5;
    --gAnswerCount;
    std::memcpy(pValue, p + 1, sizeof *pValue);
    return (p[0] & 1) ? -1 : p[0] >> 1;
}

void BiosAnswers(const uint8_t *data, size_t size) {
    gAnswers = data;
    gAnswerCount = size / 5 < 8 ? size / 5 : 8;
    bren::ebox::gBiosSupportQuery = FakeQuery;
    int supported = 0;
    bool expected = false;
    while (gAnswerCount > 0) {
        int value;
        std::memcpy(&value, gAnswers + 1, sizeof value);
        expected = expected || (!(gAnswers[0] & 1) && value != 0 && value != 3);
        if (bren::ebox::BiosSupportAsk(-1, &supported) != (expected ? 1 : 0) || supported != (expected ? 1 : 0))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The device fills a zeroed buffer; what it leaves out stays zero.
    static unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    std::memset(page, 0, sizeof page);
    std::memcpy(page, data, size < sizeof page ? size : sizeof page);
    const unsigned char *pInquiry = page + BREN_SMART_SECTOR_SIZE;

    // The smallest buffers the identity reader accepts, and the callers' own.
    Identity(page, pInquiry, 9, 21);
    Identity(page, pInquiry, 32, 64);

    // The temperature is read from SMART data that the reader took; the
    // same sector is also offered as thresholds.
    static unsigned char sector[BREN_SMART_SECTOR_SIZE];
    std::memcpy(sector, page, sizeof sector);
    bren::smartctl::SmartSectorAccept(sector, false);
    if (bren::smartctl::SmartSectorAccept(sector, true)) {
        const int smart = bren::disk::SmartDataTemperature(sector);
        if (smart < -1 || smart > 255) __builtin_trap();
    }
    const int sas = bren::disk::SasLogTemperature(page);
    if (sas < -1 || sas > 255) __builtin_trap();

    char szFirm[32], szSerial[64];
    bren::nvme::FirmAndSerialParse(page, szFirm, sizeof szFirm, szSerial, sizeof szSerial);
    if (std::strlen(szFirm) > 8 || std::strlen(szSerial) > 20) __builtin_trap();
    bren::nvme::SmartLogCelsius(page);

    BiosAnswers(data, size);
    return 0;
}
