#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VORLIX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"
if [ -x "$build/src/workbench/vorlix" ]; then
  exec "$build/src/workbench/vorlix" "$@"
fi
echo "The workbench is not built yet; the core library is in $build."
