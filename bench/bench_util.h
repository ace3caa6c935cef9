// Shared pieces of the core library benchmarks: key sets and the
// side-by-side timing of the project's code against its floor.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bren::bench {

// n distinct strings of [a-z0-9_] with lengths in [minLen, maxLen], the
// same for a given seed on every run.
std::vector<std::string> RandomStrings(size_t n, size_t minLen, size_t maxLen, uint64_t seed);

// "<prefix>0" .. "<prefix>n-1".
std::vector<std::string> PatternedStrings(const char *szPrefix, size_t n);

// The same strings in a shuffled order, so lookups do not walk the
// structures in the order they were filled.
std::vector<std::string> Shuffled(std::vector<std::string> v, uint64_t seed);

template <typename F>
double SecondsOf(F &&f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Runs the project's code and the floor in every iteration, alternating
// which goes first so neither always meets the other's warm caches or
// heap, and reports "project_ms", "floor_ms" and "ratio" (project over
// floor) per iteration.  The benchmark's own time is the sum of both.
class SideBySide {
public:
    explicit SideBySide(benchmark::State &state) : state_(state) {}
    SideBySide(const SideBySide &) = delete;
    SideBySide &operator=(const SideBySide &) = delete;

    template <typename P, typename F>
    void Iteration(P &&project, F &&floor) {
        double p;
        double f;
        if (odd_) {
            f = SecondsOf(floor);
            p = SecondsOf(project);
        } else {
            p = SecondsOf(project);
            f = SecondsOf(floor);
        }
        odd_ = !odd_;
        project_ += p;
        floor_ += f;
        ++n_;
        state_.SetIterationTime(p + f);
    }

    // Call once after the loop.
    void Report();

private:
    benchmark::State &state_;
    double project_ = 0;
    double floor_ = 0;
    int64_t n_ = 0;
    bool odd_ = false;
};

}  // namespace bren::bench
