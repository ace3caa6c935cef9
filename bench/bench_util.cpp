/*
 * Makes the key sets that the benchmarks feed to both sides, and turns the totals a SideBySide has
 * gathered into per-iteration counters.
 */
#include "bench_util.h"

#include <algorithm>
#include <random>
#include <unordered_set>

namespace bren::bench {

std::vector<std::string> RandomStrings(size_t n, size_t minLen, size_t maxLen, uint64_t seed) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<size_t> len(minLen, maxLen);
    // Both bounds are inclusive and sizeof counts the terminating zero: 37 characters give a size
    // of 38, so the last index is 36.
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    out.reserve(n);
    // A repeated string is drawn again, so the length range must offer at least n different
    // strings for the loop to end.
    while (out.size() < n) {
        std::string s(len(rng), '\0');
        for (char &c : s) c = kAlphabet[pick(rng)];
        if (seen.insert(s).second) out.push_back(std::move(s));
    }
    return out;
}

std::vector<std::string> PatternedStrings(const char *szPrefix, size_t n) {
    std::vector<std::string> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(szPrefix + std::to_string(i));
    return out;
}

std::vector<std::string> Shuffled(std::vector<std::string> v, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

void SideBySide::Report() {
    // With no iterations there is nothing to divide by, so no counter is set.
    if (n_ == 0) return;
    state_.counters["project_ms"] = project_ * 1e3 / static_cast<double>(n_);
    state_.counters["floor_ms"] = floor_ * 1e3 / static_cast<double>(n_);
    state_.counters["ratio"] = floor_ > 0 ? project_ / floor_ : 0;
}

}  // namespace bren::bench
