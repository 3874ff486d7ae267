#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# fuzz targets for a bounded time first (a minute in all), then the whole
# CTest suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VORLIX_BUILD_DIR:-build}
# Under CI a compiler warning fails the build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CI:+-DVORLIX_WERROR=ON}
cmake --build "$build" -j"$(nproc)"
echo "== fuzz targets (${VORLIX_FUZZ_SECONDS:-60} s in all)"
tools/fuzz.sh "${VORLIX_FUZZ_SECONDS:-60}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 600
