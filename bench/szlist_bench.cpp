// SzList push and find of 10,000 strings against std::vector<std::string>
// with push_back and std::find: an unordered list is searched from the
// front, so both sides do the same linear work.
#include <algorithm>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/list.h"

namespace {

using bren::bench::SideBySide;

constexpr size_t kStrings = 10000;

const std::vector<std::string> &Strings() {
    static const std::vector<std::string> v = bren::bench::RandomStrings(kStrings, 8, 24, 11);
    return v;
}

// A reordering of Strings(), so each lookup has a match. Finding all 10,000 from the front takes 1
// + 2 + ... + 10,000, about 50 million, string comparisons.
const std::vector<std::string> &Lookups() {
    static const std::vector<std::string> v = bren::bench::Shuffled(Strings(), 12);
    return v;
}

// On false the list may be null or partly filled; the caller frees it either way.
bool FillList(SzList **ppList) {
    *ppList = BLIBCSzListAlloc(0);
    if (!*ppList) return false;
    bool ok = true;
    for (const std::string &s : Strings()) ok &= BLIBCSzListPush(ppList, s.c_str()) >= 0;
    return ok;
}

void FillVector(std::vector<std::string> *pVector) {
    for (const std::string &s : Strings()) pVector->push_back(s);
}

void SzListPush(benchmark::State &state) {
    SideBySide side(state);
    for (auto _ : state) {
        SzList *pList = nullptr;
        bool ok = false;
        std::vector<std::string> vector;
        side.Iteration([&] { ok = FillList(&pList); }, [&] { FillVector(&vector); });
        // Testing ok first avoids reading nItem through a null list after a failed allocation.
        ok = ok && pList->nItem == static_cast<int>(kStrings) && vector.size() == kStrings;
        BLIBCSzListFree(pList);
        if (!ok) {
            state.SkipWithError("a push failed");
            break;
        }
    }
    side.Report();
}

// List and vector are filled in the same order from distinct strings, so a string's index in one
// must equal its index in the other.
void SzListFind(benchmark::State &state) {
    SzList *pList = nullptr;
    std::vector<std::string> vector;
    FillVector(&vector);
    if (!FillList(&pList)) {
        BLIBCSzListFree(pList);
        state.SkipWithError("a push failed");
        return;
    }
    const std::vector<std::string> &lookups = Lookups();
    // Sized before the loop, so the timed searches store their results without allocating.
    std::vector<int> foundProject(kStrings);
    std::vector<int> foundFloor(kStrings);
    SideBySide side(state);
    for (auto _ : state) {
        side.Iteration(
            [&] {
                for (size_t i = 0; i < kStrings; ++i) foundProject[i] = BLIBCSzListFind(pList, lookups[i].c_str());
            },
            [&] {
                for (size_t i = 0; i < kStrings; ++i) {
                    auto it = std::find(vector.begin(), vector.end(), lookups[i]);
                    // A miss would give 10,000, the vector's size, as find then returns end().
                    foundFloor[i] = static_cast<int>(it - vector.begin());
                }
            });
        // Comparing every index after the timing checks the answers and also keeps the searches'
        // results in use.
        if (foundProject != foundFloor) {
            state.SkipWithError("the list and the vector disagree");
            break;
        }
    }
    side.Report();
    BLIBCSzListFree(pList);
}

}  // namespace

// Neither list benchmark sets a label, so the keys column of the closing table stays blank for
// them.
BENCHMARK(SzListPush)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SzListFind)->UseManualTime()->Unit(benchmark::kMillisecond);
