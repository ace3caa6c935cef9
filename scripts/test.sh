#!/bin/sh
# Builds the plain and the sanitizer configuration and runs every test in
# both.  Run as root: the system tests need namespaces, mounts and loop
# devices.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

"$top/scripts/install-deps.sh"

for cfg in plain asan; do
    dir="$top/build/$cfg"
    sanitize=OFF
    [ "$cfg" = asan ] && sanitize=ON
    cmake -S "$top" -B "$dir" -G Ninja -DBREN_SANITIZE=$sanitize >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "== tests ($cfg) =="
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# Bad input never crashes the key=value readers: a bounded libFuzzer run.
dir="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DBREN_SANITIZE=ON -DBREN_FUZZ=ON -DBREN_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target keyvalue_fuzz
echo "== fuzz (key=value readers, ${BREN_FUZZ_SECONDS:-60} s) =="
work="$dir/corpus"
rm -rf "$work" && mkdir -p "$work" && cp "$top"/fuzz/corpus/keyvalue/* "$work"/
(cd "$dir" && ./fuzz/keyvalue_fuzz -max_total_time="${BREN_FUZZ_SECONDS:-60}" -print_final_stats=1 "$work")
