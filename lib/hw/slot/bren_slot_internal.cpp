#include "slot/bren_slot_internal.h"

#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "hw/block.h"

namespace bren::slot {

Blob ModelRead(const char *szFile, int line) {
    Blob blob(utilfdt_read(BREN_MODEL_DTB));
    if (!blob) syslog(LOG_ERR, "%s:%d fail to read %s", szFile, line, BREN_MODEL_DTB);
    return blob;
}

namespace {

uint32_t Cell(const char *p) {
    fdt32_t cell;
    std::memcpy(&cell, p, sizeof cell);
    return fdt32_to_cpu(cell);
}

// Every tag of the structure block lies inside it, and so does every
// property's value.  libfdt's whole-blob check takes a property length at
// its word: one that reads as negative is let through, and one that steps
// back onto its own tag makes the check loop for ever.
bool StructBlockInside(const void *pBlob, size_t cb) {
    const uint64_t total = fdt_totalsize(pBlob);
    const uint64_t start = fdt_off_dt_struct(pBlob);
    const uint64_t size = fdt_version(pBlob) >= 17 ? fdt_size_dt_struct(pBlob) : total - start;
    if (total > cb || start > total || size > total - start) return false;
    const char *base = static_cast<const char *>(pBlob) + start;
    uint64_t off = 0;
    while (size - off >= FDT_TAGSIZE) {
        const uint32_t tag = Cell(base + off);
        off += FDT_TAGSIZE;
        if (tag == FDT_END) return true;
        if (tag == FDT_BEGIN_NODE) {
            const void *end = std::memchr(base + off, '\0', size - off);
            if (!end) return false;
            off = static_cast<uint64_t>(static_cast<const char *>(end) - base) + 1;
        } else if (tag == FDT_PROP) {
            if (size - off < 2 * sizeof(fdt32_t)) return false;
            const uint64_t len = Cell(base + off);
            off += 2 * sizeof(fdt32_t);
            if (len > size - off) return false;
            off += len;
        } else if (tag != FDT_END_NODE && tag != FDT_NOP) {
            return false;
        }
        off = (off + FDT_TAGSIZE - 1) & ~static_cast<uint64_t>(FDT_TAGSIZE - 1);
        if (off > size) return false;
    }
    return false;
}

}  // namespace

// The model files of this system are version 17.  A header from before
// version 16 (or one that asks for a reader newer than 17) sends libfdt's
// whole-blob check through a null pointer, so the header is judged first,
// and the structure block's lengths before the check walks them.
bool BlobUsable(const void *pBlob, size_t cb) {
    if (!pBlob || cb < sizeof(fdt_header)) return false;
    if (fdt_version(pBlob) < 16 || fdt_last_comp_version(pBlob) > 17) return false;
    return fdt_check_header(pBlob) == 0 && StructBlockInside(pBlob, cb) && fdt_check_full(pBlob, cb) == 0;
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
    }, szFile, line);
    return found;
}

}  // namespace bren::slot
