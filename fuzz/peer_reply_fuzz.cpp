// Feeds arbitrary bytes to the readers of the web-API tool's replies: the
// whole output is read as a pipe would deliver it, then looked up as the
// KPTI setting and as the peer's answer to a remote request.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "hapeer/hapeer_internal.h"
#include "hook/hook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // fmemopen refuses an empty buffer.
    if (size == 0) return 0;
    FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!fp) return 0;
    char *szReply = nullptr;
    const int cb = ProcessOutputRead(fp, &szReply);
    std::fclose(fp);
    if (cb <= 0) return 0;

    bool fValue = false;
    updater::hapeer::JsonBool(szReply, "data", "enable_spectre_meltdown_mitigation", &fValue);
    updater::hapeer::JsonBool(szReply, nullptr, "success", &fValue);
    std::free(szReply);
    return 0;
}
