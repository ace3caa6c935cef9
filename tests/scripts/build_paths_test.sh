#!/bin/sh
# build_paths_test.sh OBJCOPY READELF AR SOURCE_DIR BINARY_DIR FILE...
#
# No library or program of the product may carry the build machine's source
# or build tree in its read-only data: a log line or error record that names
# a file must name it as the system's log texts do, not by where it was
# built.  The debug information names the tree by design and is not looked
# at.
set -u
objcopy=$1 readelf=$2 ar=$3 src=$4 bin=$5
shift 5
# Scratch copies go in the working directory, inside the build tree.
work=$(mktemp -d "$PWD/build-paths.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
bad=0
scanned=0

# Dumps the read-only data sections of the ELF file $1 into the folder $2.
dump() {
    secs=$("$readelf" -S -W "$1" | sed -n 's/^ *\[ *[0-9]*\] \(\.rodata[^ ]*\|\.data\.rel\.ro[^ ]*\) .*/\1/p')
    [ -n "$secs" ] || return 0
    obj=$1 out=$2
    set --
    i=0
    for s in $secs; do
        i=$((i + 1))
        set -- "$@" --dump-section "$s=$out/$i"
    done
    "$objcopy" "$@" "$obj" "$work/scratch.o"
}

# Says whether the data dumped into folder $2 from $1 names either tree.
check() {
    ls "$2" | grep -q . && scanned=$((scanned + 1))
    for dir in "$src" "$bin"; do
        if cat "$2"/* 2>/dev/null | grep -qaF "$dir/"; then
            echo "$1 holds paths below $dir:"
            cat "$2"/* | tr '\0' '\n' | grep -aF "$dir/" | sort -u | sed 's/^/    /'
            bad=1
        fi
    done
}

for file in "$@"; do
    if [ ! -s "$file" ]; then
        echo "missing: $file"
        bad=1
        continue
    fi
    case $file in
    *.a)
        # Members are taken one at a time by name and instance, as two
        # folders of a library may hold objects of the same name.
        "$ar" t "$file" | awk '{ print ++seen[$0], $0 }' >"$work/members"
        while read -r n member; do
            rm -rf "$work/m" && mkdir -p "$work/m/s"
            (cd "$work/m" && "$ar" xN "$n" "$file" "$member") || { bad=1; continue; }
            dump "$work/m/$member" "$work/m/s" || bad=1
            check "$file($member)" "$work/m/s"
        done <"$work/members"
        ;;
    *)
        rm -rf "$work/m" && mkdir -p "$work/m/s"
        dump "$file" "$work/m/s" || bad=1
        check "$file" "$work/m/s"
        ;;
    esac
done
# A run that found no data at all looked at nothing.
[ "$scanned" -gt 0 ] || { echo "no read-only data found"; bad=1; }
exit $bad
