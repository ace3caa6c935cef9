// Feeds arbitrary bytes to the key list reader and, as the old file they
// rewrite, to the key=value writers.  The first byte picks the keys, the
// separator and the format.  The reader's file is an anonymous memory file;
// the writers work on a scratch copy in a private scratch directory, which
// goes with everything in it after each input.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/file.h"
#include "core/hash.h"
#include "core/list.h"
#include "fuzz_mem_file.h"
#include "fuzz_scratch_dir.h"

namespace {

const char *const kKeys[] = {"a", "unique", "x y", "", "=", "#a", "\xc3\xa9", "b"};
const char *const kSeps[] = {"=", ":", " \t", "=:"};
const char *const kFormats[] = {nullptr, "%s=%s\n", "%s=\"%s\"\n", "%s %s\n", "%s=%s"};

// The value the key reader finds for szKey now, at its first occurrence
// or (fLast) at its last.
std::string ValueNow(const std::string &path, const char *szKey, bool fLast) {
    char value[64] = "";
    const int n = BLIBCFileGetKeyValue(path.c_str(), szKey, value, sizeof value, fLast ? BLIBC_FILE_KEY_LAST : 0);
    return n > 0 ? value : "(none)";
}

// Keys whose lines the readers and the writers recognise alike.
bool PlainKey(const char *szKey) { return *szKey && std::strspn(szKey, "abcdefghijklmnopqrstuvwxyz") == std::strlen(szKey); }

template <typename T, size_t N>
const T &Pick(const T (&table)[N], unsigned int n) {
    return table[n % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const unsigned int choice = data[0];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    static const MemFile file;
    if (!file.Fill(text.data(), text.size())) return 0;
    if (SzHash *hash = BLIBCSzHashAlloc(0)) {
        SzList *keys = BLIBCSzListAlloc(0);
        // No list at all asks for every key.
        if (keys && (choice & 1)) {
            BLIBCSzListPush(&keys, Pick(kKeys, choice >> 1));
            BLIBCSzListPush(&keys, Pick(kKeys, choice >> 4));
        }
        BLIBCFileGetKeys(file.path.c_str(), (choice & 1) ? keys : nullptr, &hash, Pick(kSeps, choice >> 2));
        BLIBCSzListFree(keys);
        BLIBCSzHashFree(hash);
    }

    ScratchDir dir;
    if (!dir || !dir.Put("conf", text.data(), text.size())) return 0;
    const std::string path = dir.File("conf");
    const char *key = Pick(kKeys, choice >> 3);
    const char *format = Pick(kFormats, choice >> 5);
    if (choice & 4) {
        const int r = BLIBCFileSetKeyValue(path.c_str(), key, "v1", format);
        if (r != 1 && r != -1) __builtin_trap();
        // The pair written is the one read back, and the only one left.
        if (r == 1 && !format && PlainKey(key) && (ValueNow(path, key, false) != "v1" || ValueNow(path, key, true) != "v1")) {
            __builtin_trap();
        }
    } else {
        SzHash *set = BLIBCSzHashAlloc(0);
        SzHash *del = BLIBCSzHashAlloc(0);
        if (set && del) {
            const char *other = Pick(kKeys, choice >> 1);
            const char *gone = Pick(kKeys, choice >> 6);
            BLIBCSzHashSetValue(&set, key, "v1");
            BLIBCSzHashSetValue(&set, other, "v2");
            BLIBCSzHashSetValue(&del, gone, "");
            const int r = BLIBCFileSetKeys(path.c_str(), set, del, format);
            // Each pair set is read back at its first occurrence (later
            // duplicates stay as written).
            if (r >= 0 && !format) {
                const char *want = std::strcmp(key, other) == 0 ? "v2" : "v1";
                if (PlainKey(key) && std::strcmp(key, gone) != 0 && ValueNow(path, key, false) != want) __builtin_trap();
                if (PlainKey(other) && std::strcmp(other, gone) != 0 && ValueNow(path, other, false) != "v2") {
                    __builtin_trap();
                }
            }
        }
        BLIBCSzHashFree(set);
        BLIBCSzHashFree(del);
    }
    // The rewrite leaves the file alone beside it: no temporary name
    // outlives it.
    if (dir.Count() != 1) __builtin_trap();
    return 0;
}
