#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VORLIX_BUILD_DIR:-build}
# The configuration tools/test.sh uses too, so that neither undoes the other;
# only the program and its assembler adapter are built here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_BUILD_GUI=ON \
  -DVORLIX_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)" --target vorlix vorlix-asm
exec "$build/src/workbench/vorlix" "$@"
