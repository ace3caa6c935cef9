// Feeds arbitrary bytes to the mount-table readers as the kernel's table.
// The first byte picks the path filter; the mount points that the table
// names (and two more) are then looked up for their records, with file
// system figures made up from the path, so that no real file system is
// asked.
#include <sys/statfs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/fs.h"
#include "core/list.h"
#include "fs/fs_internal.h"

namespace {

// Known and unknown magic numbers, and a failing call, by the path.
int MadeUpStatfs(const char *szPath, struct statfs *pStat) {
    static const long kMagic[] = {0xEF53, 0x01021994, 0x9123683E, 0x4D44, 0x5346544E, 0x9fa0, 0x6969, 0};
    size_t hash = std::strlen(szPath);
    for (const char *p = szPath; *p; ++p) hash = hash * 31 + static_cast<unsigned char>(*p);
    if (hash % 9 == 8) return -1;
    std::memset(pStat, 0, sizeof *pStat);
    pStat->f_type = kMagic[hash % (sizeof kMagic / sizeof *kMagic)];
    pStat->f_bsize = 4096;
    pStat->f_blocks = hash;
    pStat->f_bavail = hash / 2;
    pStat->f_files = hash % 1000;
    pStat->f_ffree = hash % 100;
    return 0;
}

struct ListOwner {
    SzList *p;
    ~ListOwner() { BLIBCSzListFree(p); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    static const char *const kPrefixes[] = {nullptr, "/volume", "/", ""};
    const FS_PATH_FILTER filter = {kPrefixes[data[0] & 3], (data[0] >> 2) & 3};
    const bool filtered = data[0] & 0x10;

    ListOwner paths{BLIBCSzListAlloc(1024)};
    if (!paths.p) return 0;
    FILE *fp = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r");
    if (!fp) return 0;
    FsPathEnumFrom(fp, filtered ? &filter : nullptr, &paths.p);
    std::fclose(fp);
    BLIBCSzListPush(&paths.p, "/tmpRoot/");
    if (paths.p->nItem > 1) BLIBCSzListPush(&paths.p, BLIBCSzListGet(paths.p, 0));

    fp = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r");
    if (!fp) return 0;
    FS_INFO **rgp = nullptr;
    const int count = FsInfoGetAllFrom(fp, paths.p, &rgp, MadeUpStatfs);
    std::fclose(fp);
    if (count >= 0 && rgp) {
        for (int i = 0; i < paths.p->nItem; ++i) BRENFSInfoFree(rgp[i]);
        std::free(rgp);
    }
    return 0;
}
