#!/usr/bin/env bash
# A private CUPS server for the printer tests: two queues that keep the
# PDF they are sent in the spool and print nothing, one that refuses jobs
# and one that refuses each job it is sent.
#   cups-fixture.sh start <dir>   writes the configuration under <dir>,
#                                 starts cupsd there, adds the queues
#   cups-fixture.sh stop <dir>    stops that cupsd by its pid
# Where no server can be started (not root, no cupsd) "start" writes the
# reason to <dir>/unavailable and succeeds, so that the tests skip with it.
set -u

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop <dir>" >&2
  exit 2
fi
# cupsd takes absolute paths only.
case "$dir" in
/*) ;;
*) dir="$PWD/$dir" ;;
esac
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
socket="$dir/cups.sock"
pidfile="$dir/cupsd.pid"

stop_server() {
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    rm -f "$pidfile"
  fi
}

unavailable() {
  echo "$1" > "$dir/unavailable"
  echo "private CUPS server not started: $1"
  exit 0
}

case "$cmd" in
stop)
  stop_server
  exit 0
  ;;
start)
  ;;
*)
  echo "unknown command: $cmd" >&2
  exit 2
  ;;
esac

mkdir -p "$dir"
stop_server
rm -rf "$dir/unavailable" "$dir/root" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$socket"

[ "$(id -u)" -eq 0 ] || unavailable "cupsd needs root to run its queues (run the tests as root, as CI does)"
for tool in cupsd lpadmin lpstat cupsreject lp; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is missing (scripts/install-deps.sh installs it)"
done

mkdir -p "$dir/root/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp"
# Filters run as lp and write their temporary files here.
chmod 1777 "$dir/tmp"

cat > "$dir/root/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat > "$dir/root/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
CONF

cupsd -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$pidfile"

export CUPS_SERVER="$socket"
for _ in $(seq 1 100); do
  [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break
  kill -0 "$(cat "$pidfile")" 2>/dev/null || break
  sleep 0.1
done
if ! lpstat -r >/dev/null 2>&1; then
  reason="cupsd did not start: $(tail -n 3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"
  stop_server
  unavailable "$reason"
fi

fail() {
  echo "private CUPS server: $1" >&2
  stop_server
  exit 1
}
lpadmin -p ZanPdf -E -v file:///dev/null -m raw -o printer-error-policy=abort-job 2>"$dir/log/lpadmin.out" \
  || lpadmin -p ZanPdf -E -v file:///dev/null -P "$here/ZanPdf.ppd" -o printer-error-policy=abort-job \
  || fail "cannot add ZanPdf: $(cat "$dir/log/lpadmin.out")"
lpadmin -p ZanPdfMargins -E -v file:///dev/null -P "$here/ZanPdfMargins.ppd" -o printer-error-policy=abort-job \
  || fail "cannot add ZanPdfMargins"
# A queue that refuses every job, as "cupsreject" leaves it.
lpadmin -p ZanRefusing -E -v file:///dev/null -m raw 2>>"$dir/log/lpadmin.out" \
  || lpadmin -p ZanRefusing -E -v file:///dev/null -P "$here/ZanPdfMargins.ppd" \
  || fail "cannot add ZanRefusing"
cupsreject ZanRefusing || fail "cannot make ZanRefusing refuse jobs"
# A queue that says it takes jobs but refuses each one it is sent: its
# quota of 1 KB is spent by a first job here.
lpadmin -p ZanSpent -E -v file:///dev/null -m raw -o job-quota-period=604800 -o job-k-limit=1 \
  2>>"$dir/log/lpadmin.out" || fail "cannot add ZanSpent"
head -c 4096 /dev/zero > "$dir/tmp/spend.bin"
lp -d ZanSpent -t spend "$dir/tmp/spend.bin" >/dev/null || fail "cannot spend the quota of ZanSpent"
for _ in $(seq 1 100); do
  [ -n "$(lpstat -W completed -o ZanSpent 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(lpstat -W completed -o ZanSpent 2>/dev/null)" ] || fail "the job spending the quota of ZanSpent did not end"
lpadmin -d ZanPdf || fail "cannot make ZanPdf the default"
echo "private CUPS server on $socket"
