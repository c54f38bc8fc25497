#!/usr/bin/env bash
# Builds and runs vantrel. Without a display it runs on Qt's offscreen
# platform as a headless service (--serve): the service starts at once and
# runs until SIGINT or SIGTERM.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh"
ARGS=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
  ARGS+=(--serve)
fi
exec "$BUILD_DIR/bin/vantrel" ${ARGS[@]+"${ARGS[@]}"} "$@"
