// Feeds arbitrary bytes to the readers of the cluster tools' output, line
// by line as the pipe reader hands them over: crm_resource --locate and
// crm_node --list.
#include <cstdint>
#include <cstdio>
#include <new>
#include <set>
#include <string>

#include "core/list.h"
#include "libcrm/libcrm_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    SzList *pFields = BLIBCSzListAlloc(1024);
    if (!pFields) return 0;
    // The first byte picks the tool whose output the rest is.
    const bool locate = (data[0] & 1) == 0;
    FILE *fp = fmemopen(text.data() + 1, text.size() - 1, "r");
    if (!fp) {
        BLIBCSzListFree(pFields);
        return 0;
    }
    try {
        std::set<std::string> names;
        if (locate) {
            bren::ha::crm::ReadLines(fp, [&](char *line) {
                bren::ha::crm::LocateLineRead(line, names);
                return true;
            });
        } else {
            bren::ha::crm::ReadLines(fp, [&](char *line) { return bren::ha::crm::NodeLineRead(line, &pFields, names); });
        }
        // Both tools separate names by blanks: a name read never holds one.
        for (const std::string &name : names)
            if (name.find_first_of(" \t") != std::string::npos) __builtin_trap();
    } catch (const std::bad_alloc &) {
    }
    std::fclose(fp);
    BLIBCSzListFree(pFields);
    return 0;
}
