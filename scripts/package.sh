#!/usr/bin/env bash
# Builds the Debian package build/package/bibliothek_<version>_<arch>.deb:
# a build of its own for /usr, without tests and benchmarks, linked with
# Debian's hardening (relocations read-only from the start), packed by CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
dir=build/package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" \
    -DCMAKE_MODULE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/bibliothek_*.deb
if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
    cat "$dir/cpack.log" >&2
    exit 1
fi
ls "$dir"/bibliothek_*.deb
