// Feeds arbitrary bytes to the key=value readers as a configuration file.
// The file is an anonymous memory file reached through /proc/self/fd, so the
// fuzzer touches nothing on disk.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/file.h"
#include "fuzz_mem_file.h"

namespace {

const char *const kKeys[] = {"a", "unique", "buildnumber", "x y", "", "=", "[s]", "\xc3\xa9"};
const char *const kSections[] = {"s", "global", "", "a b"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const MemFile file;
    if (!file.Fill(data + 1, size - 1)) return 0;
    const std::string &path = file.path;

    const char *key = kKeys[data[0] % (sizeof kKeys / sizeof *kKeys)];
    const char *section = kSections[(data[0] >> 3) % (sizeof kSections / sizeof *kSections)];
    char small[5];
    char large[512];
    BLIBCFileGetKeyValue(path.c_str(), key, small, sizeof small, 0);
    BLIBCFileGetKeyValue(path.c_str(), key, large, sizeof large, BLIBC_FILE_KEY_LAST);
    BLIBCFileGetSectionValue(path.c_str(), section, key, large, sizeof large);
    BLIBCFileCheckKeyValue(path.c_str(), key, "yes", 0);

    // The readers fill lists and tables that the caller allocates.
    if (SzList *sections = BLIBCSzListAlloc(0)) {
        BLIBCFileEnumSection(path.c_str(), &sections);
        BLIBCSzListFree(sections);
    }
    if (SzHash *hash = BLIBCSzHashAlloc(0)) {
        BLIBCFileGetSection(path.c_str(), section, &hash);
        BLIBCSzHashFree(hash);
    }
    if (SzHash *hash = BLIBCSzHashAlloc(0)) {
        BLIBCFileGetPair(path.c_str(), &hash);
        BLIBCSzHashFree(hash);
    }
    return 0;
}
