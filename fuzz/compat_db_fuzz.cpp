// Feeds arbitrary bytes to the disk compatibility lookups as a database:
// the latest-firmware lookup reads it as a file (an anonymous memory file
// reached through /proc/self/fd), the status lookup takes it parsed.
#include <json-c/json.h>

#include <cstdint>
#include <string>

#include "disk/disk_compatibility_internal.h"
#include "hw/disk_compatibility.h"
#include "fuzz_mem_file.h"

namespace {

const char *const kModels[] = {"HAT5300-8T", "ST4000NM0035", "", "A", "HAT3300"};
const char *const kFirmwares[] = {"SC60", "default", ""};
const char *const kVersions[] = {"42218.0", "7.1", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    static const MemFile file;
    if (!file.Fill(data, size)) return 0;
    const std::string &path = file.path;
    for (const char *szModel : kModels) {
        BRENDiskLatestFirmware latest;
        BRENDiskCompatibilityLatestFirmwareGet(path.c_str(), szModel, &latest);
    }

    json_tokener *tok = json_tokener_new();
    if (!tok) return 0;
    bren::compat::JsonRef root(json_tokener_parse_ex(tok, text, static_cast<int>(size)));
    json_tokener_free(tok);
    json_object *pInfo = nullptr;
    if (!root.p || !json_object_object_get_ex(root.p, "disk_compatbility_info", &pInfo) ||
        !json_object_is_type(pInfo, json_type_object))
        return 0;
    for (size_t i = 0; i < sizeof kModels / sizeof *kModels; ++i) {
        const char *szFirm = kFirmwares[i % (sizeof kFirmwares / sizeof *kFirmwares)];
        const char *szVersion = kVersions[i % (sizeof kVersions / sizeof *kVersions)];
        bren::compat::StatusFromDb(pInfo, kModels[i], szFirm, szVersion, i % 2 == 1);
    }
    // Every firmware entry's time line, whatever its shape.
    json_object_object_foreach(pInfo, model, pModel) {
        (void)model;
        if (!json_object_is_type(pModel, json_type_object)) continue;
        json_object_object_foreach(pModel, firm, pFirm) {
            (void)firm;
            for (const char *szVersion : kVersions) {
                int32_t status = 0;
                if (pFirm) BRENDiskCompatibilityTimelineGet(pFirm, szVersion, &status);
            }
        }
    }
    return 0;
}
