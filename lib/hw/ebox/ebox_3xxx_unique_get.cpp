#include <cstring>

#include "ebox/ebox_internal.h"

const char *BRENEBox3xxxUniqueGet(BRENEBoxHandle *h) {
    static const char *const kModels[][2] = {
        {"Osprey", "Brenmoor-Osprey"}, {"Fulmar", "Brenmoor-Fulmar"}, {"Kestrel", "Brenmoor-Kestrel"},
        {"Lapwing", "Brenmoor-Lapwing"}, {"Avocet", "Brenmoor-Avocet"}, {"Heron", "Brenmoor-Heron"},
        {"Petrel", "Brenmoor-Petrel"}, {"Gannet", "Brenmoor-Gannet"}, {"Bittern", "Brenmoor-Bittern"},
        {"Jacana", "Brenmoor-Jacana"},
    };
    char unique[32] = {0};
    if (!h || !BRENEBoxHostInfoDeviceUniqueGet(h, unique, sizeof unique)) return bren::ebox::kUnknown;
    for (const auto &m : kModels)
        if (std::strcmp(unique, m[0]) == 0) return m[1];
    return bren::ebox::kUnknown;
}
