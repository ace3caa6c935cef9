// BLIBCFileGetKeyValue of the last key of a 5,000-line key=value file
// against a plain std::getline scan that skips the same comment lines,
// splits at the same "=" and trims and unquotes the same way.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "bench_util.h"
#include "core/file.h"

namespace {

using bren::bench::SideBySide;

constexpr int kLines = 5000;
constexpr const char *kLastKey = "last_key";
constexpr const char *kPath = BREN_BENCH_BINARY_DIR "/keyvalue_5000.conf";

// Comment lines, quoted and bare values, blanks around "=": what the
// platform's files hold.  The wanted key is on the last line only.
bool WriteFile() {
    std::FILE *fp = std::fopen(kPath, "w");
    if (!fp) return false;
    bool ok = true;
    for (int i = 0; i < kLines - 1; ++i) {
        if (i % 100 == 0) {
            ok &= std::fprintf(fp, "# settings group %d\n", i / 100) > 0;
        } else if (i % 2 == 0) {
            ok &= std::fprintf(fp, "setting_%04d=\"value %d\"\n", i, i) > 0;
        } else {
            ok &= std::fprintf(fp, "setting_%04d = value_%d\n", i, i) > 0;
        }
    }
    ok &= std::fprintf(fp, "%s = \"the last value\"\n", kLastKey) > 0;
    return std::fclose(fp) == 0 && ok;
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t begin = s.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) return {};
    s = s.substr(begin, s.find_last_not_of(kBlanks) - begin + 1);
    if (s.size() > 1 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// The first occurrence's length with its zero, 0 when absent or empty.
int FloorGetKeyValue(const char *szFile, std::string_view key, char *szValue, int cbValue) {
    std::ifstream in(szFile);
    if (!in) return -1;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && (line[0] == ';' || line[0] == '#')) continue;
        const std::string_view text(line);
        const size_t start = text.find_first_not_of('=');
        if (start == std::string_view::npos) continue;
        const size_t eq = text.find('=', start);
        if (eq == std::string_view::npos || Trim(text.substr(start, eq - start)) != key) continue;
        const std::string_view value = Trim(text.substr(eq + 1));
        const int n = value.empty() ? 0 : static_cast<int>(value.size()) + 1;
        if (n == 0 || n > cbValue) return n;
        std::memcpy(szValue, value.data(), value.size());
        szValue[value.size()] = '\0';
        return n;
    }
    return 0;
}

void FileGetKeyValue(benchmark::State &state) {
    if (!WriteFile()) {
        state.SkipWithError("cannot write the key=value file under the build tree");
        return;
    }
    char project[256] = {};
    char floor[256] = {};
    const int nProject = BLIBCFileGetKeyValue(kPath, kLastKey, project, sizeof project, 0);
    const int nFloor = FloorGetKeyValue(kPath, kLastKey, floor, sizeof floor);
    if (nProject <= 0 || nProject != nFloor || std::strcmp(project, floor) != 0) {
        state.SkipWithError("the reader and the floor disagree");
        return;
    }
    SideBySide side(state);
    for (auto _ : state) {
        int a = 0;
        int b = 0;
        side.Iteration([&] { a = BLIBCFileGetKeyValue(kPath, kLastKey, project, sizeof project, 0); },
                       [&] { b = FloorGetKeyValue(kPath, kLastKey, floor, sizeof floor); });
        if (a != nProject || b != nFloor) {
            state.SkipWithError("a read failed");
            break;
        }
    }
    side.Report();
}

}  // namespace

BENCHMARK(FileGetKeyValue)->UseManualTime()->Unit(benchmark::kMicrosecond);
