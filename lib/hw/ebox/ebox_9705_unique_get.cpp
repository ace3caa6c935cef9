#include <cstring>

#include "core/error.h"
#include "ebox/ebox_internal.h"

const char *BRENEBox9705UniqueGet(BRENEBoxHandle *h) {
    static const char *const kModels[][2] = {
        {"Quail", "Brenmoor-Quail"},   {"Tanager", "Brenmoor-Tanager"}, {"Vireo", "Brenmoor-Vireo"},
        {"Ibis", "Brenmoor-Ibis"},     {"Siskin", "Brenmoor-Siskin"},   {"Curlew", "Brenmoor-Curlew"},
        {"Merlin", "Brenmoor-Merlin"}, {"Wigeon", "Brenmoor-Wigeon"},   {"Egret", "Brenmoor-Egret"},
        {"Nightjar", "Brenmoor-Nightjar"},
    };
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return bren::ebox::kUnknown;
    }
    char unique[32] = {0};
    if (!BRENEBoxHostInfoDeviceUniqueGet(h, unique, sizeof unique)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return bren::ebox::kUnknown;
    }
    for (const auto &m : kModels)
        if (std::strcmp(unique, m[0]) == 0) return m[1];
    return bren::ebox::kUnknown;
}
