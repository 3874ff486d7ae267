#!/usr/bin/env bash
# Formats the C++ files under src, tests and tools with clang-format (the
# style in .clang-format).
#   tools/format.sh            format in place
#   tools/format.sh --check    list the files that would change, and the
#                              sources under src longer than 800 lines;
#                              exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
cf=${CLANG_FORMAT:-clang-format-14}
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac
mapfile -d '' files < <(find src tests tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$cf" -i --style=file
  exit 0
fi
changed=0
# clang-format names each file that would change (and what).
printf '%s\0' "${files[@]}" |
  xargs -0 -n 20 -P "$(nproc)" "$cf" --style=file --dry-run -Werror --ferror-limit=1 || changed=1
# A longer source is split along its sections.
for f in "${files[@]}"; do
  if [[ $f == src/* ]] && (($(wc -l < "$f") > 800)); then
    echo "$f: $(wc -l < "$f") lines (at most 800)"
    changed=1
  fi
done
exit "$changed"
