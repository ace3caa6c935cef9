// Fake disks at the ioctl layer.  A test executable linked with
// -Wl,--wrap=ioctl (see tests/CMakeLists.txt) sends every ioctl through this
// seam; descriptors of a registered fake disk get the answers the kernel and a
// SCSI-to-ATA translator would give, every other descriptor reaches the real
// ioctl.
//
//   HDIO_DRIVE_CMD: args[0] command, args[1] sector number (SMART) or count,
//   args[2] feature, args[3] sectors to transfer.  args[3] x 512 bytes follow
//   the four bytes (none for 0); status, error and count come back in
//   args[0..2]; a command the drive ends with ERR or DF fails with EIO and
//   moves no data.
//
//   SG_IO: ATA PASS-THROUGH(12/16) reaches the drive's ATA answers, INQUIRY
//   and LOG SENSE its SCSI data.  Data moves only for a data-in transfer, at
//   most dxfer_len (and at most the allocation length of a SCSI command);
//   a failed command is a CHECK CONDITION with fixed or descriptor sense
//   (descriptor: the ATA Status Return descriptor at byte 8).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bren::test {

// How the drive ends one ATA command.
struct AtaAnswer {
    std::string data;  // the sectors it reads, padded with zeros
    uint8_t status = 0x50;
    uint8_t error = 0;
};

struct FakeDisk {
    // An ATA drive answers HDIO_DRIVE_CMD and ATA PASS-THROUGH; a SCSI disk
    // refuses both.
    bool ata = true;
    // ATA answers by AtaKey(command, feature); a command without an answer is
    // aborted (status 0x51, error 0x04).
    std::map<uint16_t, AtaAnswer> ataAnswers;
    // SCSI data: standard INQUIRY, VPD pages and LOG SENSE pages by code; a
    // page without data is refused with ILLEGAL REQUEST.
    std::string inquiry;
    std::map<uint8_t, std::string> vpdPages;
    std::map<uint8_t, std::string> logPages;

    // How the translator reports.  Fixed or descriptor sense; whether a
    // command that went well still ends in CHECK CONDITION with the ATA
    // registers (as some bridges do), and with which sense key; the sense key
    // of a failed ATA command; how many sense bytes it writes at most.
    bool fixedSense = false;
    bool checkOnSuccess = false;
    uint8_t successKey = 0x01;
    uint8_t errorKey = 0x0B;
    unsigned senseLimit = 252;
};

// The key of an ATA answer: SMART commands (0xB0) are told apart by their
// feature, all others by the command alone.
constexpr uint16_t AtaKey(uint8_t command, uint8_t feature = 0) {
    return static_cast<uint16_t>(command << 8 | (command == 0xB0 ? feature : 0));
}

// Registers the fake disk answering for the file at path (matched by device
// and inode, so the path must exist); replaces an earlier one of that file.
void FakeDiskAdd(const std::string &path, const FakeDisk &disk);
void FakeDisksClear();

// 512-byte sectors as drives fill them.
// IDENTIFY (PACKET) DEVICE data with the serial (words 10-19) and firmware
// revision (words 23-26) in ATA string order.
std::string IdentifySector(const std::string &serial, const std::string &firm, const std::string &model = "");
// SMART data with the given 12-byte attribute entries and a right checksum.
struct SmartAttr {
    uint8_t id;
    uint8_t value;
    uint64_t raw;
};
std::string SmartValuesSector(const std::vector<SmartAttr> &attrs);
// SMART thresholds (id, threshold) with a right checksum.
std::string SmartThresholdsSector(const std::vector<std::pair<uint8_t, uint8_t>> &thresholds);

}  // namespace bren::test
