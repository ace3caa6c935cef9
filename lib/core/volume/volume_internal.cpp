#include "volume/volume_internal.h"

#include <cstring>

#include "core/volume.h"

namespace {

struct WordCode {
    const char *word;
    int code;
};

template <size_t N>
int Lookup(const WordCode (&table)[N], const char *szWord, int other) {
    for (const auto &e : table) {
        if (std::strcmp(szWord, e.word) == 0) return e.code;
    }
    return other;
}

constexpr WordCode kStatus[] = {{"crashed", VOLTAB_STATUS_CRASHED},
                                {"not_support", VOLTAB_STATUS_NOT_SUPPORT}};
constexpr WordCode kTask[] = {{"building", VOLTAB_TASK_BUILDING}};
constexpr WordCode kLocation[] = {{"loc-internal", VOLTAB_LOC_INTERNAL},
                                  {"loc-eunit", VOLTAB_LOC_EUNIT},
                                  {"loc-usb", VOLTAB_LOC_USB},
                                  {"loc-esata", VOLTAB_LOC_ESATA}};
constexpr WordCode kContainer[] = {{"cnr-cross", VOLTAB_CNR_CROSS},
                                   {"cnr-internal", VOLTAB_CNR_INTERNAL},
                                   {"cnr-eunit", VOLTAB_CNR_EUNIT}};

}  // namespace

int VolumeStatusCode(const char *szWord) { return Lookup(kStatus, szWord, VOLTAB_STATUS_NORMAL); }
int VolumeTaskCode(const char *szWord) { return Lookup(kTask, szWord, VOLTAB_TASK_NONE); }
int VolumeLocationCode(const char *szWord) { return Lookup(kLocation, szWord, -1); }
int VolumeContainerCode(const char *szWord) {
    return Lookup(kContainer, szWord, VOLTAB_CNR_OTHER);
}

void VolumeCopyCut(char *szDst, size_t cbDst, const char *szSrc) {
    if (cbDst == 0) return;
    const size_t len = strnlen(szSrc, cbDst - 1);
    std::memcpy(szDst, szSrc, len);
    szDst[len] = '\0';
}
