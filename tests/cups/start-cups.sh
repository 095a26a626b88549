#!/usr/bin/env bash
# Starts a private CUPS scheduler for the printing test and makes a PDF queue
# (the CUPS PDF driver) its default printer.
#
#   start-cups.sh STATE_DIR
#
# The scheduler listens only on a Unix socket in its own temporary folder;
# it shares no port, spool or configuration with a CUPS of the system. What
# the test needs to find it is written to STATE_DIR:
#   server  the socket (for CUPS_SERVER)    queue  the default queue
#   spool   the kept job documents          pdf    the PDF driver's output
#   skip    instead of all that: why the test cannot run here
# The PDF driver's settings for the run go to /etc/cups/cups-pdf-bibtest-*.conf
# (the driver looks nowhere else). stop-cups.sh STATE_DIR ends the scheduler
# and removes everything this script made.
set -euo pipefail

state=${1:?usage: start-cups.sh STATE_DIR}
here=$(cd "$(dirname "$0")" && pwd)

# A scheduler left over from an interrupted run goes first.
bash "$here/stop-cups.sh" "$state" || true
mkdir -p "$state"

skip() {
    echo "$1" > "$state/skip"
    echo "CUPS test printer not started: $1"
    exit 0
}

# A failed start takes down what it had started.
fail() {
    for log in "${run:-/nonexistent}"/log/{cupsd.out,error_log}; do
        [ -f "$log" ] && tail -n 40 "$log" >&2
    done
    echo "start-cups.sh: $1" >&2
    bash "$here/stop-cups.sh" "$state" || true
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "needs root (the CUPS PDF driver runs only as root)"
for tool in cupsd lpadmin lpstat cupsaccept cupsreject; do
    command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin:/sbin
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh --tests)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "printer-driver-cups-pdf is not installed"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$ppd" ] || skip "the CUPS PDF driver's PPD $ppd is missing"
# Under AppArmor the driver reads no settings but its system-wide ones and
# writes only into the system's folders, where the test does not look.
if grep -qs '^/usr/lib/cups/backend/cups-pdf (enforce)' /sys/kernel/security/apparmor/profiles; then
    fail "AppArmor confines the CUPS PDF driver; for this test: aa-complain /usr/lib/cups/backend/cups-pdf"
fi

# In /tmp rather than the build folder: the socket's path must stay short.
run=$(mktemp -d /tmp/bibcups.XXXXXX)
echo "$run" > "$state/run"
# The filters run as lp and must reach the spool and the PPD inside.
chmod 0711 "$run"
mkdir -p "$run/etc/ppd" "$run/spool/tmp" "$run/cache" "$run/state" "$run/log" "$run/home"
sock=$run/cups.sock
queue=Bibliothek-PDF
inst=bibtest-${run##*.}

cat > "$run/etc/cups-files.conf" <<CONF
ServerRoot $run/etc
RequestRoot $run/spool
TempDir $run/spool/tmp
CacheDir $run/cache
StateDir $run/state
AccessLog $run/log/access_log
ErrorLog $run/log/error_log
PageLog $run/log/page_log
User lp
Group lp
SystemGroup root
FileDevice No
CONF

cat > "$run/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel debug
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultEncryption Never
# The test reads the document Qt sent from the spool after the job is done.
PreserveJobFiles Yes
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# The PDF driver reads its settings only from /etc/cups; a file of its own,
# named after this run, sends its output and its logs into the run's folder
# and leaves the system's cups-pdf.conf alone.
cat > "/etc/cups/cups-pdf-$inst.conf" <<CONF
Out $run/pdf
Spool $run/pdf-spool
AnonDirName $run/pdf-anon
Log $run/log
GSTmp $run/spool/tmp
Grp lp
Label 2
LogType 7
CONF
echo "$inst" > "$state/inst"

timeout 20 cupsd -t -c "$run/etc/cupsd.conf" -s "$run/etc/cups-files.conf" > "$run/log/cupsd-t.log" 2>&1 || {
    cat "$run/log/cupsd-t.log" >&2
    fail "cupsd rejects the test configuration"
}
# Its own session and no terminal or pipe of ours: the test runner must not
# wait for it, and it keeps running until stop-cups.sh.
setsid cupsd -f -c "$run/etc/cupsd.conf" -s "$run/etc/cups-files.conf" \
    < /dev/null > "$run/log/cupsd.out" 2>&1 &
pid=$!
echo $pid > "$state/pid"

export CUPS_SERVER=$sock
export HOME=$run/home
unset LPDEST PRINTER
deadline=$((SECONDS + 20))
until [ -S "$sock" ] && timeout 5 lpstat -r > /dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || fail "cupsd ended at its start"
    [ "$SECONDS" -lt "$deadline" ] || fail "the test scheduler did not come up"
    sleep 0.1
done
# stop-cups.sh ends the scheduler by this process id.
[ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$(command -v cupsd)")" ] ||
    fail "the scheduler does not run as process $pid"

# lpadmin warns that PPD drivers are deprecated; the warning is no failure.
timeout 20 lpadmin -p "$queue" -E -v "cups-pdf:/$inst" -P "$ppd" > "$run/log/lpadmin.log" 2>&1 ||
    fail "lpadmin could not add the PDF queue: $(cat "$run/log/lpadmin.log")"
timeout 10 lpadmin -d "$queue" || fail "lpadmin could not make $queue the default"
if [ "$(timeout 5 lpstat -d)" != "system default destination: $queue" ]; then
    timeout 5 lpstat -t >&2 || true
    fail "the PDF queue did not become the default printer"
fi

echo "$sock" > "$state/server"
echo "$queue" > "$state/queue"
echo "$run/spool" > "$state/spool"
echo "$run/pdf" > "$state/pdf"
echo "test scheduler on $sock, default printer $queue"
