#!/usr/bin/env bash
# Builds the project-reader fuzzer with clang and runs it for a bounded time
# over the seed corpus in tests/data/fuzz-seeds (copied, so runs stay clean).
#   tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${VORLIX_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLIX_FUZZ=ON -DVORLIX_BUILD_GUI=OFF -DVORLIX_BUILD_TESTS=OFF ${CI:+-DVORLIX_WERROR=ON} > /dev/null
cmake --build "$build" -j"$(nproc)" --target project_reader_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/fuzz-seeds/* "$corpus"/ 2>/dev/null || true
# CI runs a fixed seed so a landing does not hinge on luck; by hand every run
# explores anew (VORLIX_FUZZ_SEED picks one).
seed=${VORLIX_FUZZ_SEED:-}
[ -n "$seed" ] || { [ -n "${CI:-}" ] && seed=1; } || true
seed_arg=()
[ -z "$seed" ] || seed_arg=(-seed="$seed")
"$build/tests/fuzz/project_reader_fuzz" "${seed_arg[@]}" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 25
