#!/bin/sh
# Generates a small upgrade patch: the directory that the upgrade service
# unpacks and starts `updater` in.
#
#   scripts/demo-patch.sh [options] OUTDIR UPDATER
#
# OUTDIR is created (it must not exist); UPDATER is the updater binary that
# the patch carries.  The patch holds VERSION, the boot images (zImage,
# rd.gz, grub_cksum.bren), the root archive hda1.tgz (xz data of a tar, as
# the release ships it), the package folder, the index and hardware-pack
# images and checksum.bren, whose lines are "CRC size name" of the POSIX
# cksum followed by the sample position and value of the first four bytes.
#
# Options:
#   --build N             build number of the new release (default 23100)
#   --unique U            model identity (default bren_x86_ds)
#   --root-kib N          size of the unpacked root tree in KiB (default 256)
#   --extract-size N      extractsize written to VERSION (default: the tar's KiB)
#   --other-sizes N       package, index and hardware-pack extract sizes (default 1 each)
#   --no-root-archive     leave hda1.tgz out
#   --corrupt-root-archive  hda1.tgz holds bytes that are no xz data
#   --noflashupdate       the patch skips the boot partitions
#   --sas-tool            add the folder sas_fw_upgrade_tool
#   --fast-fill           fill the root tree with base64 text of random bytes
#                         and compress it with all cores (large archives)
set -eu

build=23100
unique=bren_x86_ds
root_kib=256
extract=
other=1
root_archive=yes
corrupt=no
noflash=no
sas=no
fast=no

while [ $# -gt 2 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --unique) unique=$2; shift 2 ;;
    --root-kib) root_kib=$2; shift 2 ;;
    --extract-size) extract=$2; shift 2 ;;
    --other-sizes) other=$2; shift 2 ;;
    --no-root-archive) root_archive=no; shift ;;
    --corrupt-root-archive) corrupt=yes; shift ;;
    --noflashupdate) noflash=yes; shift ;;
    --sas-tool) sas=yes; shift ;;
    --fast-fill) fast=yes; shift ;;
    *) echo "demo-patch: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -eq 2 ] || { sed -n '2,25p' "$0" >&2; exit 2; }
out=$1
updater=$2
[ ! -e "$out" ] || { echo "demo-patch: $out exists" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/demo-patch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Deterministic filler that compresses like real files do.
filler() { # bytes seed
    awk -v n="$1" -v s="$2" 'BEGIN { srand(s); while (c < n) { l = sprintf("%08x %s\n", int(rand() * 4294967295), s); printf "%s", l; c += length(l) } }' |
        head -c "$1"
}

# The new release's root tree and its archive.
mkdir -p "$work/root/etc.defaults" "$work/root/usr/bin"
printf 'majorversion="7"\nminorversion="1"\nbuildphase="0"\nproductversion="7.1"\nbuildnumber="%s"\n' "$build" \
    > "$work/root/etc.defaults/VERSION"
if [ "$fast" = yes ]; then
    head -c $((root_kib * 1024 * 3 / 4)) /dev/urandom | base64 -w 76 | head -c $((root_kib * 1024)) \
        > "$work/root/usr/bin/demo-data"
else
    filler $((root_kib * 1024)) 1 > "$work/root/usr/bin/demo-data"
fi
(cd "$work/root" && tar -cf "$work/root.tar" .)
tar_kib=$(( ($(stat -c %s "$work/root.tar") + 1023) / 1024 ))
[ -n "$extract" ] || extract=$tar_kib
if [ "$root_archive" = yes ]; then
    if [ "$corrupt" = yes ]; then
        echo "this is not xz data" > "$out/hda1.tgz"
    else
        if [ "$fast" = yes ]; then
            xz -z -c -T0 -1 "$work/root.tar" > "$out/hda1.tgz"
        else
            xz -z -c -T1 "$work/root.tar" > "$out/hda1.tgz"
        fi
    fi
fi

# Boot images.
filler 65536 2 > "$out/zImage"
filler 32768 3 | gzip -c > "$out/rd.gz"
printf 'grub checksum list of build %s\n' "$build" > "$out/grub_cksum.bren"

# Package, index and hardware-pack images.
mkdir -p "$out/packages"
filler 4096 4 > "$out/packages/DemoPackage.spk"
filler 2048 5 | xz -z -c > "$out/indexdb.txz"
filler 2048 6 | xz -z -c > "$out/brenhdpack_img.txz"
if [ "$sas" = yes ]; then
    mkdir -p "$out/sas_fw_upgrade_tool"
    filler 1024 7 > "$out/sas_fw_upgrade_tool/sas_fw_tool"
fi
[ "$noflash" = no ] || echo "skip the boot partitions" > "$out/noflashupdate"

cat > "$out/VERSION" <<EOF
unique="$unique"
majorversion="7"
minorversion="1"
buildphase="0"
productversion="7.1"
buildnumber="$build"
extractsize="$extract"
packageextractsize="$other"
indexdbextractsize="$other"
brenhdpackimgextractsize="$other"
EOF

cp "$updater" "$out/updater"
chmod 0755 "$out/updater"

# checksum.bren: one line per release file (names relative to the patch).
(
    cd "$out"
    find . -type f ! -name checksum.bren | sed 's|^\./||' | LC_ALL=C sort |
        while read -r name; do
            size=$(stat -c %s "$name")
            sample=$(head -c 4 "$name" | od -An -tu1 | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s + 0 }')
            printf '%s %s %s\n' "$(cksum "$name")" "$size" "$sample"
        done > checksum.bren
)
