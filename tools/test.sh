#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# fuzz targets for a bounded time first (a minute in all), then the whole
# CTest suite. Arguments go to ctest (-R NAME runs some tests only).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VORLIX_BUILD_DIR:-build}
# The configuration tools/run.sh uses too, with the tests stated, whatever the
# folder held before. Under CI a compiler warning fails the build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_BUILD_GUI=ON \
  -DVORLIX_BUILD_TESTS=ON ${CI:+-DVORLIX_WERROR=ON}
# Every test program is built before any runs: none is run as an older build.
cmake --build "$build" -j"$(nproc)"
echo "== fuzz targets (${VORLIX_FUZZ_SECONDS:-60} s in all)"
tools/fuzz.sh "${VORLIX_FUZZ_SECONDS:-60}"
export QT_QPA_PLATFORM=offscreen
# A run that finds no test fails: an empty suite is no pass.
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 600 --no-tests=error "$@"
