#!/bin/sh
# The tests must pass wherever the checkout lives.  Clones this checkout's
# HEAD below /root and below /tmp, each in a folder closed to other users,
# builds there only what the location-sensitive tests need, and runs them:
# programs run as other users on the host, stand-ins and the sleep shim run
# by other users inside the sandbox, and a sandbox root's /tmp that must stay
# empty.  Everything runs in a mount namespace of its own with a tmpfs at
# /tmp: the host's /tmp is never written.  Run as root.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${BREN_CHECKOUT_CHECK_INNER:-}" != 1 ]; then
    export BREN_CHECKOUT_CHECK_INNER=1
    exec unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs -o mode=1777 bren-check /tmp && exec sh "$1"' \
        sh "$top/scripts/checkout-check.sh"
fi

targets="cred_test keyvalue_test proc_query_test sandbox_test closing_test"
tests='^(Cred\.ProgramsRunAsTheirOwner|KeyValue\.AFileWhoseOwnerCannotBeKeptIsNotReplaced|ProcQuery\.PidExists'
tests="$tests"'|SandboxStandIn\.RecordsArgumentsAndStdinAndAnswers|SandboxSelfExec\.BodyRunsInsideTheRoot'
tests="$tests"'|DatabaseDumpScriptRun\.OldBuildsDumpWithAPrivateScript)$'
jobs=$(nproc)

home=$(mktemp -d /root/.updater-checkout-XXXXXX)
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -m 0700 /tmp/updater-checkout

clone() {
    if git -C "$top" rev-parse --verify -q HEAD >/dev/null 2>&1; then
        git clone -q --no-checkout "$top" "$1"
        git -C "$1" checkout -q "$(git -C "$top" rev-parse HEAD)"
    else
        mkdir "$1"
        (cd "$top" && tar -cf - --exclude=./build .) | tar -xf - -C "$1"
    fi
}

status=0
for dir in "$home/updater" /tmp/updater-checkout/updater; do
    echo "== location-sensitive tests from $dir =="
    clone "$dir"
    cmake -S "$dir" -B "$dir/build" -G Ninja -DBREN_BENCH=OFF >/dev/null
    if ! cmake --build "$dir/build" -j "$jobs" --target $targets >"$dir/build.log" 2>&1; then
        cat "$dir/build.log"
        exit 1
    fi
    ctest --test-dir "$dir/build" --output-on-failure --no-tests=error -j "$jobs" -R "$tests" || status=1
done
exit $status
