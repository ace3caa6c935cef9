#!/bin/sh
# Fails when folders of the given tree include each other's headers, directly
# or through further folders.  The upgrade driver's folders form layers: the
# files beside them (main.cpp and the hook table) on top, the step folders
# below, the shared run state (updater.h, in no folder) at the bottom; each
# folder includes only folders below it.
tree=${1:?usage: folder_layers.sh DIR}
cd "$tree" || exit 2
# One "includer included" pair per folder that includes another's header.
edges=$(for dir in */; do
    dir=${dir%/}
    grep -rhoE '^#include "[^"/]+/' --include='*.cpp' --include='*.h' "$dir" |
        sed -E 's/^#include "([^"/]+)\/$/\1/' | sort -u |
        while read -r inc; do
            if [ "$inc" != "$dir" ] && [ -d "$inc" ]; then echo "$dir $inc"; fi
        done
done)
if ! printf '%s\n' "$edges" | tsort >/dev/null; then
    echo "folders of $tree include each other; folder -> included folder:" >&2
    printf '%s\n' "$edges" | sed 's/ / -> /' >&2
    exit 1
fi
