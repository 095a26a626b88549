#!/usr/bin/env bash
# Builds the Debian package build/package/bibliothek_<version>_<arch>.deb:
# a build of its own for /usr, without tests and benchmarks, compiled and
# linked as the tests' build is (scripts/ship-flags.sh: -O3 and all of
# Debian's hardening flags, warnings as errors), packed by CPack. JOBS sets
# the number of parallel compiles (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
dir=build/package
source scripts/ship-flags.sh
cmake -S . -B "$dir" "${ship_flags[@]}" "${werror[@]}" -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/bibliothek_*.deb
if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
    cat "$dir/cpack.log" >&2
    exit 1
fi
ls "$dir"/bibliothek_*.deb
