#!/usr/bin/env bash
# Talks to a running vantrel service as a workstation would, over bash's
# /dev/tcp alone: opens a session, asks for the device list and, given a
# job file, sends it; prints each answer on a line of its own.
#   scripts/send-job.sh [host] [port] [job.xml]
# The service's client password, when one is set, comes from the
# environment variable VANTREL_CLIENT_PASSWORD. Exits 0 only when every
# answer's result is OK.
set -euo pipefail

HOST="${1:-127.0.0.1}"
PORT="${2:-10095}"
JOB="${3:-}"
TERMINATOR="3l-y76-63-q82a8rq3y-a20792"
WAIT_S="${VANTREL_WAIT_S:-30}"

if [ -n "$JOB" ] && { [ ! -f "$JOB" ] || [ ! -r "$JOB" ]; }; then
  echo "send-job.sh: cannot read the job file $JOB" >&2
  exit 2
fi

xml_escape() {
  local s="$1"
  s="${s//&/&amp;}"; s="${s//</&lt;}"; s="${s//>/&gt;}"
  printf '%s' "$s"
}

HASH=""
if [ -n "${VANTREL_CLIENT_PASSWORD:-}" ]; then
  HASH="$(printf '%s' "$VANTREL_CLIENT_PASSWORD" | md5sum | cut -d' ' -f1)"
fi

if ! exec 3<>"/dev/tcp/$HOST/$PORT"; then
  echo "send-job.sh: no service on $HOST port $PORT" >&2
  exit 1
fi

# One request: the text, then the terminator.
send() {
  printf '%s%s' "$1" "$TERMINATOR" >&3
}

REFUSED=0
ACCEPTED='^[A-Z_]+:<[A-Za-z]+><result>OK</result>'

# One answer: read up to the terminator (its last character ends each read);
# an answer whose result is not OK is remembered for the exit status.
answer() {
  local text="" part
  while :; do
    if ! IFS= read -r -d "${TERMINATOR: -1}" -t "$WAIT_S" part <&3; then
      echo "send-job.sh: no complete answer from the service" >&2
      return 1
    fi
    text+="$part${TERMINATOR: -1}"
    if [[ "$text" == *"$TERMINATOR" ]]; then
      text="${text%"$TERMINATOR"}"
      printf '%s\n' "$text"
      [[ "$text" =~ $ACCEPTED ]] || REFUSED=1
      return 0
    fi
  done
}

USER_NAME="$(xml_escape "${USER:-$(id -un)}")"
send "INIT_SESSION:<initSession><username>$USER_NAME</username><passwordHash>$HASH</passwordHash><appName>send-job.sh</appName><appVersion>1</appVersion></initSession>"
answer
send "QUERY_DEVICE_LIST"
answer
if [ -n "$JOB" ]; then
  send "ADD_PLOT_JOB:$(cat "$JOB")"
  answer
fi
exec 3>&-
if [ "$REFUSED" -ne 0 ]; then
  echo "send-job.sh: the service refused a request" >&2
  exit 3
fi
