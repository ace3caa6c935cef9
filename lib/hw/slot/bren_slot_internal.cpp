#include "slot/bren_slot_internal.h"

#include <cstring>

#include "core/log.h"
#include "hw/block.h"

namespace bren::slot {

Blob ModelRead(const char *szFile, int line) {
    Blob blob(utilfdt_read(BREN_MODEL_DTB));
    if (!blob) syslog(LOG_ERR, "%s:%d fail to read %s", szFile, line, BREN_MODEL_DTB);
    return blob;
}

// The model files of this system are version 17.  A header from before
// version 16 (or one that asks for a reader newer than 17) sends libfdt's
// whole-blob check through a null pointer, so the header is judged first.
bool BlobUsable(const void *pBlob, size_t cb) {
    if (!pBlob || cb < sizeof(fdt_header)) return false;
    if (fdt_version(pBlob) < 16 || fdt_last_comp_version(pBlob) > 17) return false;
    return fdt_check_header(pBlob) == 0 && fdt_check_full(pBlob, cb) == 0;
}

bool HasPrefix(const char *sz, const char *szPrefix) {
    return std::strncmp(sz, szPrefix, std::strlen(szPrefix)) == 0;
}

int PcieSlotFind(const char *szDevice, char *szSuffix, char *szNode, const char *szFile, int line) {
    if (!szDevice) {
        syslog(LOG_ERR, "%s:%d Bad paramter", szFile, line);
        return 0;
    }
    char szPath[4096] = {};
    if (BRENBlockInfoGet("pciepath", szPath, sizeof szPath, szDevice) < 0) return 0;
    Blob fdt = ModelRead(szFile, line);
    if (!fdt) return 0;
    return PcieSlotMatch(fdt.get(), szPath, szSuffix, szNode, szFile, line);
}

int PcieSlotMatch(const void *pFdt, const char *szPath, char *szSuffix, char *szNode, const char *szFile, int line) {
    int found = 0;
    ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!HasPrefix(szName, "pcie_slot")) return true;
        char szRoot[4096];
        if (BRENFdtPropStrGet(szRoot, sizeof szRoot, pFdt, node, "pcie_root") != 0) {
            syslog(LOG_ERR, "%s:%d Fail to get fdt property of %s", szFile, line, "pcie_root");
            return false;
        }
        const size_t cchRoot = std::strlen(szRoot);
        if (std::strncmp(szPath, szRoot, cchRoot) != 0) return true;
        found = 1;
        if (szSuffix) {
            const size_t cchPath = std::strlen(szPath);
            // The caller's buffer is 4096 bytes, as long as the path itself.
            if (cchPath > cchRoot + 1) std::strcpy(szSuffix, szPath + cchRoot + 1);
            else szSuffix[0] = '\0';
        }
        if (szNode) std::strcpy(szNode, szName);
        return false;
    });
    return found;
}

}  // namespace bren::slot
