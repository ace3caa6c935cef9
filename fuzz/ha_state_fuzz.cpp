// Feeds arbitrary bytes to the readers of the HA state files: the original
// host name, the out-of-memory priority files, the command line that
// decides the raised priority, and the line files that HAFileHasLine
// searches and HAFilePopLine takes the first line out of.  The first byte
// picks the reader.  Streams are memory streams; the line files are an
// anonymous memory file, and the popped file lies in a private scratch
// directory, so no shared folder is touched.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_mem_file.h"
#include "fuzz_scratch_dir.h"
#include "ha/ha_internal.h"
#include "ha/status.h"
#include "ha/util.h"
#include "util/util_internal.h"

namespace {

const char *const kTexts[] = {"10.0.0.1", "", " ", "a b", "fe80::1", "\t"};

std::string FileText(const std::string &path) {
    std::string text;
    if (FILE *fp = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, n);
        std::fclose(fp);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const int pick = data[0] % 5;
    if (pick < 3) {
        FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        if (!fp) return 0;
        if (pick == 0) {
            char name[HA_HOSTNAME_MAX];
            std::memset(name, 0x5a, sizeof name);
            // A name read is a terminated text of the buffer without a
            // line end.
            if (bren::ha::util::OriginalHostnameRead(fp, name) &&
                (!std::memchr(name, '\0', sizeof name) || std::strchr(name, '\n') || !name[0])) {
                __builtin_trap();
            }
        } else if (pick == 1) {
            int value = 0;
            (void)bren::ha::PriorityValueRead(fp, &value);
        } else {
            const int raises = bren::ha::CommandLineRaises(fp);
            if (raises == 1 && text.compare(0, 14, "brenscgi_BREN.") != 0) __builtin_trap();
        }
        std::fclose(fp);
        return 0;
    }
    if (pick == 3) {
        static const MemFile file;
        if (!file.Fill(text.data(), text.size())) return 0;
        const char *want = kTexts[(data[0] / 5) % (sizeof kTexts / sizeof *kTexts)];
        const int found = HAFileHasLine(file.path.c_str(), want);
        // A blank text is never a trimmed, non-empty line.
        if (found && want[std::strspn(want, " \t")] == '\0') __builtin_trap();
        return 0;
    }
    ScratchDir dir;
    if (!dir || !dir.Put("lines", text.data(), text.size())) return 0;
    const std::string path = dir.File("lines");
    char out[64];
    std::memset(out, 0x5a, sizeof out);
    const size_t cbOut = 1 + (data[0] / 5) % sizeof out;
    if (HAFilePopLine(path.c_str(), out, cbOut) == 0) {
        // The file keeps every line after the first, as it was.
        const size_t end = text.find('\n');
        const std::string rest = end == std::string::npos ? std::string() : text.substr(end + 1);
        if (FileText(path) != rest) __builtin_trap();
        if (!text.empty() && !std::memchr(out, '\0', cbOut)) __builtin_trap();
    }
    // No temporary file outlives the pop.
    if (dir.Count() != 1) __builtin_trap();
    return 0;
}
