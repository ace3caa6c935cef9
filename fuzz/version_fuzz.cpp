// Feeds arbitrary bytes to the readers of the release descriptions.  The
// text up to the first form feed is the installed system's breninfo.conf,
// the rest its VERSION; the whole text is also read as a patch's VERSION.
// The files are anonymous memory files reached through /proc/self/fd.

#include <cstdint>
#include <cstring>
#include <string>

#include "analysis/analysis_internal.h"
#include "fuzz_mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const MemFile info, version, patch;
    const uint8_t *split = size > 0 ? static_cast<const uint8_t *>(std::memchr(data, '\f', size)) : nullptr;
    const size_t cbInfo = split ? static_cast<size_t>(split - data) : size;
    const size_t cbVersion = split ? size - cbInfo - 1 : 0;
    if (!info.Fill(data, cbInfo) || !version.Fill(split ? split + 1 : data, cbVersion) || !patch.Fill(data, size))
        return 0;

    SysVersionInfo sys;
    PatchVersionInfo pat;
    int err = 0;
    updater::analysis::SysVersionFilesRead("/", info.path.c_str(), version.path.c_str(), &sys, &err);
    updater::analysis::PatchVersionFileRead(patch.path.c_str(), &pat, &err);
    return 0;
}
