// Feeds arbitrary bytes to the drive attribute database reader as the
// database's text, and builds the attribute record of every model it holds.
#include <json-c/json.h>

#include <cstdint>

#include "../lib/hw/drive_bundle/drive_bundle_internal.h"
#include "hw/drive_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    json_object *pRoot = bren::bundle::DbRootParse(reinterpret_cast<const char *>(data), size);
    if (!pRoot) return 0;
    json_object_object_foreach(pRoot, szModel, pEntry) {
        (void)szModel;
        BRENDriveAttribute *pAttr = bren::bundle::AttributeBuild(pEntry, "/dev/sata1");
        if (pAttr && pAttr->cSmartAttrs > 0 && !pAttr->pSmartAttrs) __builtin_trap();
        BRENDriveAttributeFree(pAttr);
    }
    json_object_put(pRoot);
    return 0;
}
