# Sourced by every script here that builds or runs tests: what they share.
#   JOBS  compiles and tests run at once (default: every core)
# Every build a script makes treats warnings as errors, as CI does; a
# build by hand (cmake without these scripts) leaves them warnings.
# shellcheck shell=bash disable=SC2034 # the sourcing scripts use these
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
