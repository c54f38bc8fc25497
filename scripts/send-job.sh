#!/usr/bin/env bash
# Talks to a running vantrel service as a workstation would, over bash's
# /dev/tcp alone: opens a session, asks for the device list and, given a
# job file, sends it; prints each answer on a line of its own.
#   scripts/send-job.sh [host] [port] [job.xml] [device]
# A job whose device is left open (an empty <network/>, as in
# vantrel/data/example-job.xml), or any job when a device is named, goes to
# that device of the service's list (by default its first, and the list
# has the printers before the plotters) on the device's default paper. The
# service's client password, when one is set, comes from the environment
# variable VANTREL_CLIENT_PASSWORD. Exits 0 only when every answer's result
# is OK; 1 when no service answers in full, 2 for a job file it cannot
# read, 3 when the service refuses a request, 4 when the list has no device
# to send the job to.
set -euo pipefail

HOST="${1:-127.0.0.1}"
PORT="${2:-10095}"
JOB="${3:-}"
DEVICE="${4:-}"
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
      LAST_ANSWER="$text"
      [[ "$text" =~ $ACCEPTED ]] || REFUSED=1
      return 0
    fi
  done
}

# The device of that name in a device-list answer (the first one when the
# name is empty), as one line: type, name, brand, model, then its default
# paper (the first when none is marked): size x and y, margins left, top,
# right and bottom; separated by the unit separator (0x1F), which, unlike a
# tab, keeps empty fields (a printer's brand and model) apart in `read`.
# Fails when there is none.
pick_device() {
  printf '%s' "$1" | awk -v RS='<device ' -v want="$2" '
    function attr(text, key,    found) {
      if (!match(text, key "=\"[^\"]*\"")) return ""
      found = substr(text, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
      return found
    }
    function inner(text, tag) {
      if (!match(text, "<" tag ">[^<]*</" tag ">")) return ""
      return substr(text, RSTART + length(tag) + 2, RLENGTH - 2 * length(tag) - 5)
    }
    NR > 1 {
      head = substr($0, 1, index($0, ">"))
      if (want != "" && attr(head, "name") != want) next
      paper = ""
      rest = $0
      while (match(rest, "<paper [^>]*>")) {
        tag = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        if (paper == "" || tag ~ /isDefault="true"/) paper = rest
        if (tag ~ /isDefault="true"/) break
      }
      split(inner(paper, "size"), size, " ")
      split(inner(paper, "margins"), margins, " ")
      printf "%s\037%s\037%s\037%s\037%s\037%s\037%s\037%s\037%s\037%s\n", attr(head, "type"), attr(head, "name"),
        attr(head, "brand"), attr(head, "model"), size[1], size[2], margins[1], margins[2], margins[3], margins[4]
      found = 1
      exit
    }
    END { exit found ? 0 : 1 }'
}

# The job text with that device as its target and the device's paper.
retarget() {
  local job="$1" type name brand model sx sy ml mt mr mb
  IFS=$'\037' read -r type name brand model sx sy ml mt mr mb <<< "$2"
  [[ "$sx" =~ ^- ]] && sx="unlimited"
  local target="<network><$type name=\"$name\" brand=\"$brand\" model=\"$model\"/></network>"
  local paper="<paper sizeX=\"${sx:-0}\" sizeY=\"${sy:-0}\" marginLeft=\"${ml:-0}\" marginTop=\"${mt:-0}\" marginRight=\"${mr:-0}\" marginBottom=\"${mb:-0}\"/>"
  if [[ "$job" =~ \<network[[:space:]]*/\> ]]; then
    job="${job/"${BASH_REMATCH[0]}"/$target}"
  elif [[ "$job" == *"<network>"*"</network>"* ]]; then
    job="${job%%<network>*}$target${job#*</network>}"
  fi
  if [[ "$job" =~ \<paper[^\>]*\> ]]; then
    job="${job/"${BASH_REMATCH[0]}"/$paper}"
  fi
  printf '%s' "$job"
}

USER_NAME="$(xml_escape "${USER:-$(id -un)}")"
send "INIT_SESSION:<initSession><username>$USER_NAME</username><passwordHash>$HASH</passwordHash><appName>send-job.sh</appName><appVersion>1</appVersion></initSession>"
answer
send "QUERY_DEVICE_LIST"
answer
LIST="$LAST_ANSWER"
if [ -n "$JOB" ]; then
  JOB_TEXT="$(cat "$JOB")"
  if [ -n "$DEVICE" ] || [[ "$JOB_TEXT" =~ \<network[[:space:]]*/\> ]]; then
    if ! TARGET="$(pick_device "$LIST" "$DEVICE")"; then
      echo "send-job.sh: the service offers no device${DEVICE:+ named $DEVICE}" >&2
      exec 3>&-
      exit 4
    fi
    JOB_TEXT="$(retarget "$JOB_TEXT" "$TARGET")"
  fi
  send "ADD_PLOT_JOB:$JOB_TEXT"
  answer
fi
exec 3>&-
if [ "$REFUSED" -ne 0 ]; then
  echo "send-job.sh: the service refused a request" >&2
  exit 3
fi
