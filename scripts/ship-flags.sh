# Sourced by scripts/package.sh and scripts/test.sh: the CMake arguments of
# the build that ships, so that the tests run on a binary built as the
# package's is. Release (-O3), and all of Debian's hardening flags from
# dpkg-buildflags: fortify, stack protector, relocations read-only and bound
# at start. dpkg's own -O2 comes first, so the build type's -O3 wins.
# shellcheck shell=bash
ship_flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# CMake has no CPPFLAGS of its own: the preprocessor's flags go with the
# compiler's.
ship_flags=(-DCMAKE_BUILD_TYPE=Release
            -DCMAKE_CXX_FLAGS="$(ship_flag CPPFLAGS) $(ship_flag CXXFLAGS)"
            -DCMAKE_EXE_LINKER_FLAGS="$(ship_flag LDFLAGS)")
