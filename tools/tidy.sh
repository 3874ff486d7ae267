#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source under src/: the
# core and the workbench. Lists each finding once; fails when there is one.
#   tools/tidy.sh [path-regex]        e.g. tools/tidy.sh src/blocks/Timer
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VORLIX_TIDY_BUILD_DIR:-build-tidy}
jobs=${VORLIX_TIDY_JOBS:-$(nproc)}
# The sources under src/ by their full path, not the generated ones in the build.
filter=${1:-^$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<< "$PWD")/src/}
# clang-tidy needs the compilation database and the layer include roots only,
# both made when configuring: nothing is built (the workbench includes no
# generated file of its own).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DVORLIX_BUILD_TESTS=OFF > /dev/null
build=$(cd "$build" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy-14 -clang-tidy-binary clang-tidy-14 -p "$build" -j "$jobs" -quiet "$filter" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' | grep -v -e ' warnings\? generated\.$' -e '^clang-tidy-14 ' > "$log" || true
# A header's finding comes once per file that includes it, named through the
# layer include roots in the build folder: name it by its source path, once.
findings=$(grep -E '^/.*: (warning|error): ' "$log" |
  sed -E "s#^$build/layers/[a-z]+/#$PWD/src/#; s#^$PWD/##" | sort -u || true)
if [ -n "$findings" ]; then
  cat "$log"
  echo "== clang-tidy findings: $(wc -l <<< "$findings")"
  echo "$findings"
  exit 1
fi
echo "== clang-tidy: no findings"
