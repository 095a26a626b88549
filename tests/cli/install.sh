#!/usr/bin/env bash
# What "cmake --install" puts on the system, in a temporary prefix: exactly
# the expected files, a desktop entry and an AppStream file their validators
# accept silently, a manual page man reads without a warning, square
# transparent icons, the readme and examples as in demo/, and this
# checkout's README.md.
# Usage: install.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
src=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
cd "$prefix"
id=de.quellborn.bibliothek
expected="bin/bibliothek
share/applications/$id.desktop
share/bibliothek/liesmich.txt
share/doc/bibliothek/README.md.gz
share/doc/bibliothek/changelog.gz
share/doc/bibliothek/copyright
share/doc/bibliothek/examples/buchkart.csv
share/doc/bibliothek/examples/buchkart.dat
share/doc/bibliothek/examples/liesmich.txt
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/lintian/overrides/bibliothek
share/man/man1/bibliothek.1.gz
share/metainfo/$id.metainfo.xml"
actual=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"

out=$(desktop-file-validate "share/applications/$id.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
grep -qx 'Exec=bibliothek --katalogordner' "share/applications/$id.desktop" ||
    fail "the menu entry does not start the own catalogue folder"
out=$(appstreamcli validate --no-net --pedantic "share/metainfo/$id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream file does not launch $id.desktop"
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l share/man/man1/bibliothek.1.gz 2>&1 >/dev/null)
[ -z "$out" ] || fail "man warns: $out"
for size in 48 64 128 256; do
    info=$(file -b "share/icons/hicolor/${size}x${size}/apps/$id.png")
    [[ $info == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "icon $size: $info"
done
cmp -s share/bibliothek/liesmich.txt "$src/demo/liesmich.txt" || fail "share/bibliothek/liesmich.txt is not demo/liesmich.txt"
for f in buchkart.csv buchkart.dat liesmich.txt; do
    cmp -s "share/doc/bibliothek/examples/$f" "$src/demo/$f" || fail "examples/$f is not demo/$f"
done
zcmp -s share/doc/bibliothek/README.md.gz "$src/README.md" || fail "share/doc/bibliothek/README.md.gz is not README.md"
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l share/man/man1/bibliothek.1.gz 2>/dev/null | sed -n '/^TASTEN/,/^[^ ]/p')
for key in Tab Strg+S Alt+V Alt+Z Esc; do
    grep -qw -- "$key" <<<"$out" || fail "the manual's section TASTEN does not name $key"
done
[ "$failures" -eq 0 ] || exit 1
echo "the installed files are as expected"
