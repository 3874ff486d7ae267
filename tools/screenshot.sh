#!/usr/bin/env bash
# Starts the workbench under a virtual X server with a small plan on page 1
# and saves pictures of it: vorlix-splash.png, vorlix-main.png and
# vorlix-dialog.png and vorlix-language.png in the given folder (default: ./screenshots);
# then draws a plan with mouse events and saves editing-plan.png,
# editing-zoom1500.png, editing-zoom6000.png, editing-3d.png, editing-3d-zoom1500.png,
# editing-wiring.png and editing-gate-dialog.png; then the menus, tool bars
# and status bar in German, English and Italian: menus-main-<de|en|it>.png,
# menus-file-*.png, menus-settings-*.png, menus-window-*.png and
# menus-toolbar2.png.
#   tools/screenshot.sh [out-dir]      BUILD_DIR=... selects the build folder
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-screenshots}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVORLIX_BUILD_GUI=ON >/dev/null
fi
cmake --build "$build" --target vorlix_screenshot_plan vorlix_screenshot_editing \
  vorlix_screenshot_menus >/dev/null

# Settings and data in a throw-away home, so the pictures never depend on (or
# change) the user's own settings.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"

XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" \
  QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/workbench/vorlix_screenshot_plan" "$out"
XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" \
  QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/workbench/vorlix_screenshot_editing" "$out"
# Its own settings, so the language of the pictures before does not carry over.
rm -rf "$tmp/config"/* "$tmp/data"/*
XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" \
  QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/workbench/vorlix_screenshot_menus" "$out"
