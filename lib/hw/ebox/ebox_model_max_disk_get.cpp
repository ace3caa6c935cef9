#include <iterator>

#include "ebox/ebox_internal.h"

int BRENEBoxModelMaxDiskGet(BRENEBoxHandle *h) {
    static const bren::ebox::ModelCount kTable[] = {
        {"Avocet", 5}, {"Kestrel", 5}, {"Lapwing", 5}, {"Merlin", 5}, {"Fulmar", 4},   {"Osprey", 4}, {"Quail", 4},
        {"Jacana", 4}, {"Wigeon", 4},  {"Gannet", 3},  {"Heron", 3},  {"Petrel", 3},   {"Tanager", 3}, {"Ibis", 3},
        {"Vireo", 3},  {"Siskin", 3},  {"Curlew", 3},  {"Egret", 3},  {"Nightjar", 3}, {"Bittern", 2},
    };
    if (!h) return -1;
    if (bren::ebox::ErrorState(h) != 0 || !h->UniqueGet) return -1;
    return bren::ebox::ModelTableLookup(kTable, std::size(kTable), h->UniqueGet(h));
}
