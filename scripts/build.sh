#!/usr/bin/env bash
# Installs what is missing, configures and builds in parallel: with
# CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else one per processor.
# Options (cmake -D...) are passed to every configure, so that they also
# change an existing build folder. BUILD_TARGETS (names apart by blanks)
# builds those targets and what they need, not everything.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" "$@"
fi
TARGETS=()
for target in ${BUILD_TARGETS:-}; do
  TARGETS+=(--target "$target")
done
cmake --build "$BUILD_DIR" ${TARGETS[@]+"${TARGETS[@]}"} --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
