#!/bin/sh
# Installs what the build and the tests need, from Debian 12's packages.
set -eu
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps.sh: run as root" >&2
    exit 1
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
    libgtest-dev googletest libbenchmark-dev \
    libsodium-dev libjson-c-dev libxml2-dev libicu-dev libfdt-dev \
    device-tree-compiler zlib1g-dev liblzma-dev \
    e2fsprogs xz-utils util-linux mount bubblewrap \
    coreutils tar gzip sed grep procps >/dev/null
