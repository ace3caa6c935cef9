#include <dirent.h>
#include <fnmatch.h>

#include <cstdlib>
#include <cstring>

#include "ebox/ebox_internal.h"

namespace {

constexpr const char *kHostDir = "/sys/class/scsi_host/";

// Builds one host record and appends it; a host without a unit is left out.
void AddHost(BRENEBoxHostInfo **ppList, const char *entry) {
    char name[256];
    bren::ebox::CopyCut(name, entry, sizeof name);
    if (fnmatch("host*", name, 0) != 0) return;
    auto *info = static_cast<BRENEBoxHostInfo *>(std::calloc(1, sizeof(BRENEBoxHostInfo)));
    if (!info) return;
    if (!BRENEBoxHostInfoGet(name, info)) {
        BRENEBoxInfoListFree(info);
        return;
    }
    BRENEBoxHostInfo **tail = ppList;
    while (*tail) tail = &(*tail)->pNext;
    *tail = info;
}

}  // namespace

int BRENEBoxInfoEnum(BRENEBoxHostInfo **ppList) {
    if (!ppList) return -1;
    struct dirent **entries = nullptr;
    const int n = scandir(kHostDir, &entries, nullptr, alphasort);
    if (n < 0) return -1;
    for (int i = 0; i < n; ++i) {
        AddHost(ppList, entries[i]->d_name);
        std::free(entries[i]);
    }
    std::free(entries);
    BRENEBoxHostInfo *units = BRENEBoxHostInfoMerge(*ppList);
    if (!units) return 0;
    BRENEBoxInfoListFree(*ppList);
    *ppList = units;
    int count = 0;
    for (BRENEBoxHostInfo *u = units; u; u = u->pNext) ++count;
    return count;
}
