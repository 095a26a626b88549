#!/usr/bin/env bash
# Ends the private CUPS scheduler of start-cups.sh STATE_DIR and removes its
# folder, the PDF driver's settings file of that run and the state files.
set -uo pipefail

state=${1:?usage: stop-cups.sh STATE_DIR}
[ -d "$state" ] || exit 0

run=$(cat "$state/run" 2>/dev/null || true)
if [ -f "$state/pid" ]; then
    pid=$(cat "$state/pid")
    # Only the scheduler of this run: a process id can be reused.
    if [ -n "$run" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF "$run/etc/cupsd.conf"; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
fi

inst=$(cat "$state/inst" 2>/dev/null || true)
case "$inst" in
    bibtest-*) rm -f "/etc/cups/cups-pdf-$inst.conf" ;;
esac
case "$run" in
    /tmp/bibcups.*) rm -rf "$run" ;;
esac
rm -f "$state"/{run,pid,inst,server,queue,spool,pdf,skip}
exit 0
