#!/bin/bash
# Runs a test program as a user other than root. Root may write every file,
# whatever its mode says, so tests of write protection mean nothing as root;
# CI runs as root, so there the program runs as "nobody" (65534) in a folder
# of that user's own. Run by a user already, it just runs.
set -u
program=$1
shift
if [ "$(id -u)" != 0 ]; then
    exec "$program" "$@"
fi
if ! command -v setpriv >/dev/null; then
    echo "setpriv is missing: the test runs as root and skips what root cannot show"
    exec "$program" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program is copied into the folder: the build tree may lie where that
# user may not go.
cp "$program" "$work/"
chown -R 65534:65534 "$work"
chmod 0700 "$work"
cd "$work"
HOME=$work TMPDIR=$work XDG_RUNTIME_DIR=$work \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$work/$(basename "$program")" "$@"
