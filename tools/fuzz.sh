#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each
# over its seed corpus in tests/data/fuzz-seeds (copied, so runs stay clean).
#   tools/fuzz.sh [seconds] [target...]
# The seconds are shared among the targets (60 in all by default, as CI runs
# it through tools/test.sh); VORLIX_FUZZ_EACH=seconds gives each target that
# long instead, for a long run by hand. Every input kept in
# tests/data/fuzz-regressions/<target> is run first, and whatever a run finds
# is saved there as a new regression input (and the script fails).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
all=(project_reader_fuzz paste_fuzz plan_round_fuzz settings_fuzz listing_fuzz table_file_fuzz
  editor_fuzz)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
build=${VORLIX_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLIX_FUZZ=ON -DVORLIX_BUILD_GUI=OFF -DVORLIX_BUILD_TESTS=OFF ${CI:+-DVORLIX_WERROR=ON} > /dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

each=${VORLIX_FUZZ_EACH:-$(( seconds / ${#targets[@]} ))}
[ "$each" -ge 5 ] || each=5
# CI runs a fixed seed so a landing does not hinge on luck; by hand every run
# explores anew (VORLIX_FUZZ_SEED picks one).
seed=${VORLIX_FUZZ_SEED:-}
[ -n "$seed" ] || { [ -n "${CI:-}" ] && seed=1; } || true
seed_arg=()
[ -z "$seed" ] || seed_arg=(-seed="$seed")

seeds_for() {
  case "$1" in
    project_reader_fuzz | plan_round_fuzz) echo project ;;
    paste_fuzz) echo clipboard ;;
    settings_fuzz) echo settings ;;
    listing_fuzz) echo listing ;;
    table_file_fuzz) echo table ;;
    editor_fuzz) echo editor ;;
  esac
}

failed=0
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/$t"
  findings="tests/data/fuzz-regressions/$t"
  mkdir -p "$findings"
  # The kept findings first: each must pass as it is.
  mapfile -t kept < <(find "$findings" -type f ! -name '.*' | sort)
  if [ ${#kept[@]} -gt 0 ]; then
    echo "== $t: ${#kept[@]} regression inputs"
    "$bin" -runs=1 "${kept[@]}" > /dev/null 2>&1 || {
      echo "$t: a regression input fails again (run $bin FILE to see it)"
      failed=1
      continue
    }
  fi
  corpus=$(mktemp -d)
  cp -r "tests/data/fuzz-seeds/$(seeds_for "$t")/." "$corpus"/ 2>/dev/null || true
  echo "== $t (${each} s)"
  status=0
  "$bin" "${seed_arg[@]}" -max_total_time="$each" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    > "$corpus.log" 2>&1 || status=$?
  grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|==[0-9]+==ERROR)" \
    "$corpus.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$corpus.log"
    echo "$t: finding kept in $findings/"
    failed=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit "$failed"
