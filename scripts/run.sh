#!/usr/bin/env bash
# Builds the program with what it loads (the plot engine, its fonts and
# plotter specifications; CMAKE_BUILD_PARALLEL_LEVEL jobs when set), not
# the tests or benchmarks, and runs vantrel.
# Without a display it runs as a headless service (--serve), which takes
# Qt's offscreen platform itself: the service starts at once and runs until
# SIGINT or SIGTERM.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_DIR="$BUILD_DIR" BUILD_TARGETS=vantrel bash "$ROOT/scripts/build.sh"
ARGS=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  ARGS+=(--serve)
fi
exec "$BUILD_DIR/bin/vantrel" ${ARGS[@]+"${ARGS[@]}"} "$@"
