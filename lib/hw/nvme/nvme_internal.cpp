#include "nvme/nvme_internal.h"

namespace bren::nvme {

std::string PageText(const unsigned char *pPage, size_t offset, size_t size) {
    return std::string(reinterpret_cast<const char *>(pPage + offset), size).c_str();
}

uint16_t PageU16(const unsigned char *pPage, size_t offset) {
    return static_cast<uint16_t>(pPage[offset] | (pPage[offset + 1] << 8));
}

int SmartLogCelsius(const unsigned char *pLog) {
    return static_cast<int>(PageU16(pLog, 1)) - 273;
}

}  // namespace bren::nvme
