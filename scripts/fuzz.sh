#!/bin/sh
# Builds every libFuzzer target and runs each from its seed corpus.  The
# whole run takes about BREN_FUZZ_SECONDS (240 by default), shared evenly
# among the targets; a crash, a leak, a sanitizer report, an input that runs
# over 10 s or one that takes over 2 GB fails it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
budget=${BREN_FUZZ_SECONDS:-240}
dir="$top/build/fuzz"

CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DBREN_SANITIZE=ON -DBREN_FUZZ=ON -DBREN_TESTS=OFF -DBREN_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target fuzz_all

targets=$(cd "$top/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
count=$(echo "$targets" | wc -l)
each=$((budget / count))
[ "$each" -ge 1 ] || each=1
echo "== fuzz ($count targets, ${each} s each, ${budget} s in all) =="
for target in $targets; do
    name=${target%_fuzz}
    work="$dir/corpus/$name"
    rm -rf "$work" && mkdir -p "$work"
    if [ -d "$top/fuzz/corpus/$name" ]; then
        cp "$top/fuzz/corpus/$name"/* "$work"/
    fi
    # A target whose input holds a grammar (patterns, markup) fuzzes better
    # with its tokens.
    dict=
    if [ -f "$top/fuzz/$name.dict" ]; then
        dict="-dict=$top/fuzz/$name.dict"
    fi
    echo "-- $target"
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 ./fuzz/"$target" ${dict:+"$dict"} \
        -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/$name-" "$work")
done
echo "== fuzz: $count targets, no crash =="
