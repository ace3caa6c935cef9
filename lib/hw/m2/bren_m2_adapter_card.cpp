#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/util.h"
#include "hw/m2_card.h"

namespace {

struct M2_CARD_SPEC {
    int32_t id;
    int32_t depthSata;
    int32_t depthNvme;
    int32_t depthNet;
    const char *szVendor;
    const char *szDevice;
    const char *szSubVendor;
    const char *szSubDevice;
    int32_t offset;
    int32_t mask;
    int32_t shift;
    int32_t expected;
};

// Cards 0 and 1 share their switch; bits 7 to 10 of the word at 0x420 of
// its configuration space tell them apart.
constexpr M2_CARD_SPEC kCards[] = {
    {BREN_M2_CARD_KVC210, 8, 5, -1, "0x111d", "0x806e", nullptr, nullptr, 0x420, 0x780, 7, 0},
    {BREN_M2_CARD_KVC220, 8, 5, -1, "0x111d", "0x806e", nullptr, nullptr, 0x420, 0x780, 7, 1},
    {BREN_M2_CARD_KVX3T, 8, 5, 2, "0x1b21", "0x2824", BREN_PCI_VENDOR_ID, "0x2002", 0, 0, 0, 0},
    {BREN_M2_CARD_KVC230, -1, 5, -1, "0x1b21", "0x2824", BREN_PCI_VENDOR_ID, "0x3001", 0, 0, 0, 0},
};

constexpr const char *kModels[] = {"KVC-210", "KVC-220", "KVX-3T", "KVC-230", "ON-BOARD"};

enum class Kind { Sata, Nvme, Net };

// The first word of szDir/szFile begins with szWant.
bool WordMatches(const char *szDir, const char *szFile, const char *szWant) {
    char szPath[4200];
    std::snprintf(szPath, sizeof szPath, "%s/%s", szDir, szFile);
    bren::UniqueFile fp(std::fopen(szPath, "r"));
    if (!fp) return false;
    char szWord[32];
    if (std::fscanf(fp.get(), "%31s", szWord) != 1) return false;
    return std::strncmp(szWord, szWant, std::strlen(szWant)) == 0;
}

bool ConfigMatches(const char *szDir, const M2_CARD_SPEC &card) {
    char szPath[4200];
    std::snprintf(szPath, sizeof szPath, "%s/config", szDir);
    bren::UniqueFile fp(std::fopen(szPath, "rb"));
    if (!fp) {
        BLOG_ERR("%s could not be opened", szPath);
        return false;
    }
    if (std::fseek(fp.get(), card.offset, SEEK_SET) != 0) {
        BLOG_ERR("fseek failed");
        return false;
    }
    uint32_t word = 0;
    if (std::fread(&word, 1, sizeof word, fp.get()) != sizeof word) {
        BLOG_ERR("fscanf failed");
        return false;
    }
    return static_cast<int32_t>((word & static_cast<uint32_t>(card.mask)) >> card.shift) == card.expected;
}

bool RowMatches(const char *szPciPath, const M2_CARD_SPEC &card) {
    if (!szPciPath) {
        BLOG_ERR("Bad Parameters");
        return false;
    }
    if (!WordMatches(szPciPath, "vendor", card.szVendor) || !WordMatches(szPciPath, "device", card.szDevice)) {
        return false;
    }
    if (card.szSubVendor && card.szSubDevice) {
        return WordMatches(szPciPath, "subsystem_vendor", card.szSubVendor) &&
               WordMatches(szPciPath, "subsystem_device", card.szSubDevice);
    }
    return ConfigMatches(szPciPath, card);
}

int Depth(const M2_CARD_SPEC &card, Kind kind) {
    switch (kind) {
    case Kind::Sata: return card.depthSata;
    case Kind::Nvme: return card.depthNvme;
    case Kind::Net: return card.depthNet;
    }
    return -1;
}

bool CutComponents(char *szPath, int count) {
    for (int i = 0; i < count; ++i) {
        char *szSlash = std::strrchr(szPath, '/');
        if (!szSlash) return false;
        *szSlash = '\0';
    }
    return true;
}

}  // namespace

int BRENM2AdapterCardGet(const char *szDevice) {
    if (!szDevice) {
        BLOG_ERR("Bad Parameters");
        return BREN_M2_CARD_UNKNOWN;
    }
    Kind kind;
    if (std::strstr(szDevice, "nvc") || std::strstr(szDevice, "sata")) kind = Kind::Sata;
    else if (std::strstr(szDevice, "nvme")) kind = Kind::Nvme;
    else if (std::strstr(szDevice, "eth")) kind = Kind::Net;
    else return BREN_M2_CARD_UNKNOWN;

    const char *szRest = std::strncmp(szDevice, "/dev/", 5) == 0 ? szDevice + 5 : szDevice;
    char szName[4096];
    if (std::strchr(szRest, 'p')) {
        if (std::sscanf(szRest, "%4095[^p]p", szName) != 1) {
            BLOG_ERR("Failed to parse device name from %s", szDevice);
            return BREN_M2_CARD_ONBOARD;
        }
    } else if (std::snprintf(szName, sizeof szName, "%s", szRest) >= static_cast<int>(sizeof szName)) {
        BLOG_ERR("Failed to parse device name from %s", szDevice);
        return BREN_M2_CARD_ONBOARD;
    }

    char szLink[4200];
    if (kind == Kind::Net) std::snprintf(szLink, sizeof szLink, "/sys/class/net/%s/device", szName);
    else std::snprintf(szLink, sizeof szLink, "/sys/block/%s", szName);
    for (const M2_CARD_SPEC &card : kCards) {
        char szPath[PATH_MAX];
        if (!::realpath(szLink, szPath)) {
            BLOG_ERR("Fail to get real path of %s", szLink);
            continue;
        }
        const int depth = Depth(card, kind);
        if (depth < 0 || !CutComponents(szPath, depth)) continue;
        if (RowMatches(szPath, card)) return card.id;
    }
    return BREN_M2_CARD_ONBOARD;
}

int BRENM2AdapterCardGetByPciPath(const char *szPciPath) {
    if (!szPciPath) {
        BLOG_ERR("Bad Parameters");
        return BREN_M2_CARD_UNKNOWN;
    }
    for (const M2_CARD_SPEC &card : kCards) {
        if (RowMatches(szPciPath, card)) return card.id;
    }
    return BREN_M2_CARD_ONBOARD;
}

const char *BRENM2AdapterCardModelGet(int id) {
    if (id < 0 || id > BREN_M2_CARD_ONBOARD) {
        BLOG_ERR("Bad Parameter m2cModelID: %d", id);
        return nullptr;
    }
    return kModels[id];
}
