#include <iterator>

#include "ebox/ebox_internal.h"

int BRENEBoxModelFanCountGet(BRENEBoxHandle *h) {
    static const bren::ebox::ModelCount kTable[] = {
        {"Avocet", 1},  {"Kestrel", 1}, {"Bittern", 1}, {"Lapwing", 2}, {"Curlew", 2}, {"Merlin", 2}, {"Egret", 2},
        {"Nightjar", 2}, {"Fulmar", 1}, {"Osprey", 1},  {"Gannet", 4},  {"Petrel", 4}, {"Heron", 4},  {"Tanager", 4},
        {"Vireo", 4},   {"Quail", 3},   {"Ibis", 3},    {"Siskin", 3},  {"Jacana", 3}, {"Wigeon", 3},
    };
    if (!h) return -1;
    if (bren::ebox::ErrorState(h) != 0 || !h->UniqueGet) return -1;
    return bren::ebox::ModelTableLookup(kTable, std::size(kTable), h->UniqueGet(h));
}
