// SzHash set and get of 100,000 distinct keys against
// std::unordered_map<std::string, std::string>.  Random keys are the
// measure; "key%d" keys are reported beside them because their byte sums
// crowd into few neighbouring slots and linear probing then walks long runs.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_util.h"
#include "core/hash.h"

namespace {

using bren::bench::SideBySide;

constexpr size_t kKeys = 100000;

// keys[i] belongs with values[i]; lookups has its own order, so its index matches neither.
struct KeySet {
    std::vector<std::string> keys;
    std::vector<std::string> values;
    std::vector<std::string> lookups;  // the keys again, shuffled
};

enum class Keys { kRandom, kPatterned };

// The first call builds both sets, whichever one it asks for. They are static, so the returned
// reference stays valid and later runs reuse the same strings.
const KeySet &GetKeySet(Keys which) {
    static const KeySet random = [] {
        KeySet s;
        s.keys = bren::bench::RandomStrings(kKeys, 8, 24, 1);
        s.values = bren::bench::RandomStrings(kKeys, 4, 16, 2);
        s.lookups = bren::bench::Shuffled(s.keys, 3);
        return s;
    }();
    static const KeySet patterned = [] {
        KeySet s;
        s.keys = bren::bench::PatternedStrings("key", kKeys);
        s.values = bren::bench::PatternedStrings("value", kKeys);
        s.lookups = bren::bench::Shuffled(s.keys, 3);
        return s;
    }();
    return which == Keys::kRandom ? random : patterned;
}

const char *LabelOf(Keys which) { return which == Keys::kRandom ? "random keys" : "key%d keys"; }

// On false *ppHash may be null or a partly filled table, and freeing it is left to the caller. One
// failed set makes the result false, though the remaining keys are still tried.
bool FillHash(SzHash **ppHash, const KeySet &s) {
    *ppHash = BLIBCSzHashAlloc(0);
    if (!*ppHash) return false;
    bool ok = true;
    for (size_t i = 0; i < s.keys.size(); ++i) {
        ok &= BLIBCSzHashSetValue(ppHash, s.keys[i].c_str(), s.values[i].c_str()) >= 0;
    }
    return ok;
}

void FillMap(std::unordered_map<std::string, std::string> *pMap, const KeySet &s) {
    for (size_t i = 0; i < s.keys.size(); ++i) pMap->insert_or_assign(s.keys[i], s.values[i]);
}

// Table and map start empty in each iteration, so the time includes their growth. Both are
// declared outside the timed lambdas, which keeps freeing them out of the measurement.
void SzHashSet(benchmark::State &state, Keys which) {
    const KeySet &s = GetKeySet(which);
    SideBySide side(state);
    for (auto _ : state) {
        SzHash *pHash = nullptr;
        bool ok = false;
        std::unordered_map<std::string, std::string> map;
        side.Iteration([&] { ok = FillHash(&pHash, s); }, [&] { FillMap(&map, s); });
        // ok comes first because pHash is null when the allocation failed. The keys are distinct,
        // so both sides must hold exactly 100,000 items.
        ok = ok && pHash->nItem == static_cast<int>(kKeys) && map.size() == kKeys;
        BLIBCSzHashFree(pHash);
        if (!ok) {
            state.SkipWithError("a set failed");
            break;
        }
    }
    side.Report();
    state.SetLabel(LabelOf(which));
}

// Both tables are filled once, before the loop, so only lookups are timed.
void SzHashGet(benchmark::State &state, Keys which) {
    const KeySet &s = GetKeySet(which);
    SzHash *pHash = nullptr;
    std::unordered_map<std::string, std::string> map;
    FillMap(&map, s);
    if (!FillHash(&pHash, s)) {
        BLIBCSzHashFree(pHash);
        state.SkipWithError("a set failed");
        return;
    }
    // An untimed pass compares the values themselves, which lets the timed loops merely count
    // hits. at() finds each key, since lookups is a reordering of the keys the map was filled
    // from.
    for (const std::string &key : s.lookups) {
        const char *value = BLIBCSzHashGetValue(pHash, key.c_str());
        if (!value || map.at(key) != value) {
            BLIBCSzHashFree(pHash);
            state.SkipWithError("the table and the map disagree");
            return;
        }
    }
    SideBySide side(state);
    // The counts are checked after each iteration, so no lookup can be
    // optimised away.
    for (auto _ : state) {
        size_t foundProject = 0;
        size_t foundFloor = 0;
        side.Iteration(
            [&] {
                for (const std::string &key : s.lookups) {
                    foundProject += BLIBCSzHashGetValue(pHash, key.c_str()) != nullptr;
                }
            },
            [&] {
                for (const std::string &key : s.lookups) {
                    foundFloor += map.find(key) != map.end();
                }
            });
        // Each lookup key is present once, so a full pass adds exactly kKeys on either side.
        if (foundProject != kKeys || foundFloor != kKeys) {
            state.SkipWithError("a key went missing");
            break;
        }
    }
    side.Report();
    state.SetLabel(LabelOf(which));
    // Reached after a break as well, so the table is freed on this path whether or not a key went
    // missing.
    BLIBCSzHashFree(pHash);
}

}  // namespace

// Manual time takes the sum passed to SetIterationTime instead of the whole loop body. The case
// names random and pattern become part of the benchmark's name, which keeps the two key sets on
// separate rows of the closing table.
BENCHMARK_CAPTURE(SzHashSet, random, Keys::kRandom)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SzHashGet, random, Keys::kRandom)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SzHashSet, pattern, Keys::kPatterned)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SzHashGet, pattern, Keys::kPatterned)->UseManualTime()->Unit(benchmark::kMillisecond);
