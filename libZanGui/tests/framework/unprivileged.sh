#!/bin/sh
# Runs one test of a test program where permissions bind: as root, through
# the unprivileged user 65534 with a home and temporary folder of its own,
# and then it must run, not skip (unless that user cannot start the
# program at all); otherwise as the caller, where a skip
# (a privileged user) exits with 77.
set -eu
program=$1
filter=$2
root=false
[ "$(id -u)" = 0 ] && root=true
work=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$work" "$log"' EXIT
status=0
if $root; then
    chown 65534:65534 "$work"
    as_nobody() {
        # Reading and searching stay allowed everywhere, so a checkout in a
        # private folder still runs; writing binds as for any user.
        setpriv --reuid=65534 --regid=65534 --clear-groups \
            --inh-caps=+dac_read_search --ambient-caps=+dac_read_search \
            env HOME="$work" TMPDIR="$work" XDG_RUNTIME_DIR="$work" "$@"
    }
    # Started, not asked with access(2), which ignores the capability.
    if ! as_nobody "$program" --gtest_list_tests >/dev/null 2>&1; then
        # A checkout inside a private home: the test cannot run here, say so
        # rather than fail the whole suite.
        echo "SKIPPED: user 65534 cannot run $program; build in a folder readable and searchable by all to run it" >&2
        exit 77
    fi
    as_nobody "$program" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
else
    "$program" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
fi
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
grep -q '^\[  PASSED  \] 1 test' "$log" && exit 0
if ! $root && grep -q '^\[  SKIPPED \]' "$log"; then
    exit 77
fi
echo "$filter did not run" >&2
exit 1
