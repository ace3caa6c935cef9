#include "disk_seam.h"

#include <linux/hdreg.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <stdexcept>

extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" int __wrap_ioctl(int fd, unsigned long request, ...);

namespace bren::test {
namespace {

using FileId = std::pair<dev_t, ino_t>;

std::map<FileId, FakeDisk> &Disks() {
    static std::map<FileId, FakeDisk> disks;
    return disks;
}

const FakeDisk *DiskOf(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return nullptr;
    auto it = Disks().find({st.st_dev, st.st_ino});
    return it == Disks().end() ? nullptr : &it->second;
}

constexpr uint8_t kErr = 0x01;
constexpr uint8_t kDf = 0x20;

struct AtaRegs {
    uint8_t command, feature, count, lbal, lbam, lbah;
};

// The drive's answer to one command; aborted when it has none.
AtaAnswer AtaRun(const FakeDisk &disk, const AtaRegs &regs) {
    auto it = disk.ataAnswers.find(AtaKey(regs.command, regs.feature));
    // SMART commands without the key in LBA mid/high are aborted as well.
    const bool keyed = regs.command != 0xB0 || (regs.lbam == 0x4F && regs.lbah == 0xC2);
    if (it == disk.ataAnswers.end() || !keyed) return {{}, 0x51, 0x04};
    return it->second;
}

bool AtaFailed(const AtaAnswer &a) { return (a.status & (kErr | kDf)) != 0; }

int DriveCmd(const FakeDisk &disk, unsigned char *args) {
    if (!disk.ata) {
        errno = EINVAL;
        return -1;
    }
    AtaRegs regs{args[0], args[2], args[1], 0, 0, 0};
    if (args[0] == 0xB0) regs = {args[0], args[2], args[3], args[1], 0x4F, 0xC2};
    const AtaAnswer answer = AtaRun(disk, regs);
    const size_t size = size_t{args[3]} * 512;
    args[0] = answer.status;
    args[1] = answer.error;
    args[2] = regs.count;
    if (AtaFailed(answer)) {
        errno = EIO;
        return -1;
    }
    std::string data = answer.data;
    data.resize(size, '\0');
    std::memcpy(args + 4, data.data(), size);
    return 0;
}

struct Sense {
    std::vector<uint8_t> bytes;
};

Sense FixedSense(uint8_t key, uint8_t asc, uint8_t ascq, const uint8_t info[4] = nullptr) {
    Sense s{std::vector<uint8_t>(18, 0)};
    s.bytes[0] = 0x70;
    s.bytes[2] = key;
    if (info) {
        s.bytes[0] |= 0x80;
        std::memcpy(&s.bytes[3], info, 4);
    }
    s.bytes[7] = 10;
    s.bytes[12] = asc;
    s.bytes[13] = ascq;
    return s;
}

// The sense of an ATA PASS-THROUGH that reports the registers.
Sense AtaReturnSense(const FakeDisk &disk, uint8_t key, const AtaRegs &regs, const AtaAnswer &a) {
    const uint8_t asc = 0x00, ascq = key == 0x01 ? 0x1D : 0x00;
    if (disk.fixedSense) {
        const uint8_t info[4] = {a.error, a.status, 0x40, regs.count};
        return FixedSense(key, asc, ascq, info);
    }
    Sense s{std::vector<uint8_t>(22, 0)};
    s.bytes[0] = 0x72;
    s.bytes[1] = key;
    s.bytes[2] = asc;
    s.bytes[3] = ascq;
    s.bytes[7] = 14;
    uint8_t *d = &s.bytes[8];
    d[0] = 0x09;
    d[1] = 0x0C;
    d[3] = a.error;
    d[5] = regs.count;
    d[7] = regs.lbal;
    d[9] = regs.lbam;
    d[11] = regs.lbah;
    d[12] = 0x40;
    d[13] = a.status;
    return s;
}

struct Outcome {
    bool check = false;
    Sense sense;
    std::string data;
};

Outcome Refused(const FakeDisk &disk, uint8_t asc) {
    Outcome o{true, FixedSense(0x05, asc, 0), {}};
    if (!disk.fixedSense) {
        o.sense.bytes.assign(8, 0);
        o.sense.bytes[0] = 0x72;
        o.sense.bytes[1] = 0x05;
        o.sense.bytes[2] = asc;
    }
    return o;
}

Outcome AtaPassThrough(const FakeDisk &disk, const uint8_t *cdb, bool sixteen) {
    if (!disk.ata) return Refused(disk, 0x20);
    AtaRegs regs;
    if (sixteen)
        regs = {cdb[14], cdb[4], cdb[6], cdb[8], cdb[10], cdb[12]};
    else
        regs = {cdb[9], cdb[3], cdb[4], cdb[5], cdb[6], cdb[7]};
    const int protocol = (cdb[1] >> 1) & 0x0F;
    const bool ckCond = cdb[2] & 0x20;
    const bool fromDevice = cdb[2] & 0x08;
    const bool inBlocks = cdb[2] & 0x04;
    const int lengthIn = cdb[2] & 0x03;
    const AtaAnswer answer = AtaRun(disk, regs);
    Outcome o;
    if (AtaFailed(answer)) {
        o.check = true;
        o.sense = AtaReturnSense(disk, disk.errorKey, regs, answer);
        return o;
    }
    if ((protocol == 4 || protocol == 6 || protocol == 10) && fromDevice && lengthIn == 2) {
        o.data = answer.data;
        o.data.resize(size_t{regs.count} * (inBlocks ? 512 : 1), '\0');
    }
    if (ckCond || disk.checkOnSuccess) {
        o.check = true;
        o.sense = AtaReturnSense(disk, ckCond ? 0x01 : disk.successKey, regs, answer);
    }
    return o;
}

Outcome ScsiCommand(const FakeDisk &disk, const uint8_t *cdb) {
    const std::string *page = nullptr;
    size_t allocation = 0;
    if (cdb[0] == 0x12) {
        allocation = size_t{cdb[3]} << 8 | cdb[4];
        if (cdb[1] & 1) {
            auto it = disk.vpdPages.find(cdb[2]);
            if (it != disk.vpdPages.end()) page = &it->second;
        } else if (cdb[2] == 0 && !disk.inquiry.empty()) {
            page = &disk.inquiry;
        }
    } else if (cdb[0] == 0x4D) {
        allocation = size_t{cdb[7]} << 8 | cdb[8];
        auto it = disk.logPages.find(cdb[2] & 0x3F);
        if (it != disk.logPages.end()) page = &it->second;
    } else {
        return Refused(disk, 0x20);  // invalid command operation code
    }
    if (!page) return Refused(disk, 0x24);  // invalid field in the command block
    Outcome o;
    o.data = page->substr(0, std::min(allocation, page->size()));
    return o;
}

int SgIo(const FakeDisk &disk, sg_io_hdr_t *hdr) {
    if (!hdr || hdr->interface_id != 'S' || !hdr->cmdp || hdr->cmd_len < 6) {
        errno = EINVAL;
        return -1;
    }
    const uint8_t *cdb = hdr->cmdp;
    Outcome o;
    if (cdb[0] == 0x85 && hdr->cmd_len >= 16)
        o = AtaPassThrough(disk, cdb, true);
    else if (cdb[0] == 0xA1 && hdr->cmd_len >= 12)
        o = AtaPassThrough(disk, cdb, false);
    else
        o = ScsiCommand(disk, cdb);

    size_t moved = 0;
    if (hdr->dxfer_direction == SG_DXFER_FROM_DEV && hdr->dxferp) {
        moved = std::min<size_t>(o.data.size(), hdr->dxfer_len);
        std::memcpy(hdr->dxferp, o.data.data(), moved);
    }
    hdr->resid = static_cast<int>(hdr->dxfer_len - moved);
    hdr->host_status = 0;
    hdr->sb_len_wr = 0;
    if (o.check) {
        hdr->status = 0x02;
        hdr->masked_status = 0x01;
        hdr->driver_status = 0x08;  // sense data follows
        const size_t n = std::min({o.sense.bytes.size(), size_t{hdr->mx_sb_len}, size_t{disk.senseLimit}});
        if (hdr->sbp) std::memcpy(hdr->sbp, o.sense.bytes.data(), n);
        hdr->sb_len_wr = static_cast<unsigned char>(hdr->sbp ? n : 0);
        hdr->info = SG_INFO_CHECK;
    } else {
        hdr->status = 0;
        hdr->masked_status = 0;
        hdr->driver_status = 0;
        hdr->info = SG_INFO_OK;
    }
    hdr->duration = 1;
    return 0;
}

void PutAtaString(std::string &sector, size_t offset, const std::string &text, size_t size) {
    std::string padded = text;
    padded.resize(size, ' ');
    for (size_t i = 0; i < size; i += 2) {
        sector[offset + i] = padded[i + 1];
        sector[offset + i + 1] = padded[i];
    }
}

void SignSector(std::string &sector) {
    unsigned sum = 0;
    for (size_t i = 0; i < 511; ++i) sum += static_cast<unsigned char>(sector[i]);
    sector[511] = static_cast<char>(-sum & 0xFF);
}

}  // namespace

void FakeDiskAdd(const std::string &path, const FakeDisk &disk) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("fake disk without a file: " + path);
    Disks()[{st.st_dev, st.st_ino}] = disk;
}

void FakeDisksClear() { Disks().clear(); }

std::string IdentifySector(const std::string &serial, const std::string &firm, const std::string &model) {
    std::string sector(512, '\0');
    PutAtaString(sector, 20, serial, 20);
    PutAtaString(sector, 46, firm, 8);
    PutAtaString(sector, 54, model, 40);
    return sector;
}

std::string SmartValuesSector(const std::vector<SmartAttr> &attrs) {
    std::string sector(512, '\0');
    sector[0] = 0x10;
    for (size_t i = 0; i < attrs.size() && i < 30; ++i) {
        char *e = &sector[2 + i * 12];
        e[0] = static_cast<char>(attrs[i].id);
        e[1] = 0x33;
        e[3] = static_cast<char>(attrs[i].value);
        e[4] = static_cast<char>(attrs[i].value);
        for (int b = 0; b < 6; ++b) e[5 + b] = static_cast<char>(attrs[i].raw >> (8 * b));
    }
    SignSector(sector);
    return sector;
}

std::string SmartThresholdsSector(const std::vector<std::pair<uint8_t, uint8_t>> &thresholds) {
    std::string sector(512, '\0');
    sector[0] = 0x10;
    for (size_t i = 0; i < thresholds.size() && i < 30; ++i) {
        sector[2 + i * 12] = static_cast<char>(thresholds[i].first);
        sector[3 + i * 12] = static_cast<char>(thresholds[i].second);
    }
    SignSector(sector);
    return sector;
}

}  // namespace bren::test

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    const bren::test::FakeDisk *disk = bren::test::DiskOf(fd);
    if (disk && request == HDIO_DRIVE_CMD) return bren::test::DriveCmd(*disk, static_cast<unsigned char *>(arg));
    if (disk && request == SG_IO) return bren::test::SgIo(*disk, static_cast<sg_io_hdr_t *>(arg));
    return __real_ioctl(fd, request, arg);
}
