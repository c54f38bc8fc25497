#!/bin/sh
# Runs one test of a test program where permissions bind: as root, through
# the unprivileged user 65534 with a home and temporary folder of its own
# (and it must then run, not skip); otherwise as the caller.
set -eu
program=$1
filter=$2
if [ "$(id -u)" != 0 ]; then
    exec "$program" --gtest_filter="$filter"
fi
work=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$work" "$log"' EXIT
chown 65534:65534 "$work"
as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$work" TMPDIR="$work" XDG_RUNTIME_DIR="$work" "$@"
}
if ! as_nobody test -x "$program"; then
    echo "user 65534 cannot run $program: the build folder must be readable and searchable by all" >&2
    exit 1
fi
status=0
as_nobody "$program" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
if ! grep -q '^\[  PASSED  \] 1 test' "$log"; then
    echo "$filter did not run as user 65534" >&2
    exit 1
fi
