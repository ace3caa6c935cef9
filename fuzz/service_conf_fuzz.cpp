// Feeds arbitrary bytes to the service configuration reader: the text up to
// the first form feed is the release's file (validated as such), the next
// part the lasting changes and the rest the run-time changes.  The levels
// are merged as the reader merges them and every item and the run key are
// read from the result.  The files are anonymous memory files reached
// through /proc/self/fd.

#include <cstdint>
#include <cstring>
#include <string>

#include "core/list.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"
#include "fuzz_mem_file.h"

namespace {

// The next part of the input, up to a form feed or the end.
bool NextPart(const uint8_t **pp, const uint8_t *end, const MemFile &file) {
    const uint8_t *p = *pp;
    const size_t left = static_cast<size_t>(end - p);
    const auto *ff = left > 0 ? static_cast<const uint8_t *>(std::memchr(p, '\f', left)) : nullptr;
    const uint8_t *stop = ff ? ff : end;
    *pp = ff ? ff + 1 : end;
    return file.Fill(p, static_cast<size_t>(stop - p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using bren::service::JsonRef;
    static const MemFile levels[3];
    const uint8_t *p = data;
    for (const MemFile &level : levels)
        if (!NextPart(&p, data + size, level)) return 0;

    if (BRENServiceCfgValidate(levels[0].path.c_str()) != 0) return 0;
    JsonRef root(json_object_from_file(levels[0].path.c_str()));
    if (!json_object_is_type(root.get(), json_type_object)) return 0;
    for (int i = 1; i < 3; ++i) {
        JsonRef change(json_object_from_file(levels[i].path.c_str()));
        BRENServiceCfgObjectMerge(change.get(), root.get());
    }

    for (int id = 1; id <= 0x100; id <<= 1) {
        const bren::service::InfoItem *item = bren::service::InfoItemFind(id);
        if (!item) continue;
        if (SzList *list = BLIBCSzListAlloc(0)) {
            bren::service::ConfigInfoFromObject(root.get(), item, &list);
            BLIBCSzListFree(list);
        }
    }
    int runKey;
    bren::service::RunKeyFromObject(root.get(), &runKey);
    char szSmall[2];
    char szPackage[32];
    bren::service::StringValueFromObject(root.get(), "display_name", szSmall, sizeof szSmall);
    bren::service::StringValueFromObject(root.get(), "is_package", szPackage, sizeof szPackage);
    return 0;
}
