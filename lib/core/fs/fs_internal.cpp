#include "fs/fs_internal.h"

#include <cstring>

#include "core/fs.h"

namespace {

struct NameCode {
    const char *name;
    int code;
};
struct MagicCode {
    unsigned long magic;
    int code;
};

// The comparison is exact: an ext4 file system mounted under another name
// ("ext3", "ext2") is typed by its magic, which is shared by the ext family.
constexpr NameCode kByName[] = {
    {"ext4", FS_TYPE_EXT4},
    {"fuseblk.ntfs", FS_TYPE_NTFS},
    {"fuse.ntfs", FS_TYPE_NTFS},
    {"fuse.glusterfs", FS_TYPE_GLUSTERFS},
    {"fuse.gvfsd-fuse", FS_TYPE_GVFS},
    {"vfat", FS_TYPE_VFAT},
    {"fuse.brendedup-fused", FS_TYPE_DEDUP},
};

constexpr MagicCode kByMagic[] = {
    {0x4D44, FS_TYPE_MSDOS},
    {0xEF53, FS_TYPE_EXT3},
    {0x01021994, FS_TYPE_EXT3},  // tmpfs
    {0x9123683E, FS_TYPE_BTRFS},
    {0x5346544E, FS_TYPE_NTFS},
    {0xFE534D42, FS_TYPE_CIFS},  // SMB2
    {0xFF534D42, FS_TYPE_CIFS},
    {0x482B, FS_TYPE_HFSPLUS},
    {0x9660, FS_TYPE_ISO9660},
    {0x15013346, FS_TYPE_UDF},
    {0x24051905, FS_TYPE_UBIFS},
    {0x61756673, FS_TYPE_AUFS},
    {0x6969, FS_TYPE_NFS},
    {0x2011BAB0, FS_TYPE_EXFAT},
};

}  // namespace

int FsTypeByName(const char *szType) {
    if (!szType) return -1;
    for (const auto &e : kByName) {
        if (std::strcmp(szType, e.name) == 0) return e.code;
    }
    return -1;
}

int FsTypeByMagic(long magic) {
    // f_type is a signed word on 64-bit systems; the magic numbers are 32-bit.
    const unsigned long m = static_cast<unsigned long>(magic) & 0xFFFFFFFFUL;
    for (const auto &e : kByMagic) {
        if (m == e.magic) return e.code;
    }
    return -1;
}

bool FsEntrySkipped(const struct mntent &ent) {
    return ent.mnt_type && std::strcmp(ent.mnt_type, "aufs") == 0;
}
