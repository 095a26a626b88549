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
# A catalogue of someone else's (root's), readable by all, in a folder that
# user may write: only root can put it there.
mkdir "$work/fremd"
printf 'Brandner, Hedwig\r\nDie M\374hle\r\nA-001\r\n1987\r\nS\r\n' >"$work/fremd/buchkart.dat"
# Another of root's, which every user may write: a save by that user cannot
# give a new file root as its owner.
mkdir "$work/geteilt"
printf 'Brandner, Hedwig\r\nDie M\374hle\r\nA-001\r\n1987\r\nS\r\n' >"$work/geteilt/buchkart.dat"
# A folder inside one of root's that only root may enter.
mkdir -p "$work/verschlossen/ordner"
chown -R 65534:65534 "$work"
chown 0:0 "$work/fremd/buchkart.dat" "$work/geteilt/buchkart.dat"
chown -R 0:0 "$work/verschlossen"
chmod 0700 "$work/verschlossen"
chmod 0644 "$work/fremd/buchkart.dat"
chmod 0666 "$work/geteilt/buchkart.dat"
chmod 0700 "$work"
cd "$work"
HOME=$work TMPDIR=$work XDG_RUNTIME_DIR=$work BIB_FOREIGN_FOLDER=$work/fremd BIB_SHARED_FOLDER=$work/geteilt \
    BIB_CLOSED_FOLDER=$work/verschlossen/ordner \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$work/$(basename "$program")" "$@"
