// Runs the benchmarks and ends with one line per benchmark: the project's
// time, the floor's time and their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Summary {
    std::string name;
    std::string label;
    double project_ms;
    double floor_ms;
    double ratio;
};

// Console output as usual; the side-by-side counters are kept for the
// closing table (the median when repetitions are asked for).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            if (run.error_occurred || !run.counters.count("ratio")) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            Summary s{run.run_name.function_name, run.report_label, run.counters.at("project_ms"),
                      run.counters.at("floor_ms"), run.counters.at("ratio")};
            Keep(std::move(s), aggregate);
        }
    }

    void Print() const {
        if (rows_.empty()) return;
        std::printf("\n%-24s %-12s %14s %14s %8s\n", "benchmark", "keys", "project (ms)", "floor (ms)", "ratio");
        for (const Summary &s : rows_) {
            std::printf("%-24s %-12s %14.3f %14.3f %8.2f\n", s.name.c_str(), s.label.c_str(), s.project_ms,
                        s.floor_ms, s.ratio);
        }
    }

private:
    // A median replaces the single runs of the same benchmark.
    void Keep(Summary s, bool aggregate) {
        for (Summary &row : rows_) {
            if (row.name == s.name) {
                if (aggregate) row = std::move(s);
                return;
            }
        }
        rows_.push_back(std::move(s));
    }

    std::vector<Summary> rows_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print();
    benchmark::Shutdown();
    return 0;
}
