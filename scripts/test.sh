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
    if [ "$cfg" = plain ]; then
        # The same tests must pass wherever the checkout lives.
        sh "$top/scripts/checkout-check.sh"
    fi
done

# Bad input never crashes a reader of outside data: a bounded libFuzzer run.
sh "$top/scripts/fuzz.sh"
