#!/usr/bin/env bash
# ondesktop.sh COMMAND...: runs COMMAND on a desktop of its own, an X server (Xvfb) managed by
# the openbox window manager, as the xcb platform. Exits 77 (skipped) when either is missing.
set -euo pipefail
command -v Xvfb >/dev/null && command -v openbox >/dev/null || exit 77
scratch=$(mktemp -d)
xvfb= wm=
cleanup() {
  # A test may have stopped the window manager and died before letting it go on.
  [[ -n $wm ]] && kill -CONT "$wm" 2>/dev/null && kill "$wm" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
waitfor() {
  for _ in $(seq 100); do [[ -s $1 ]] && return 0; sleep 0.05; done
  echo "ondesktop: $2 did not start" >&2
  exit 1
}
waitfor "$scratch/display" Xvfb
export DISPLAY=":$(head -n1 "$scratch/display")"
: >"$scratch/wmready"
openbox --startup "sh -c 'echo ready >$scratch/wmready'" >/dev/null 2>&1 &
wm=$!
waitfor "$scratch/wmready" openbox
# Tests that make the window manager busy (stop it for a while) find it by its process.
VELLUMAR_TEST_WM_PID=$wm QT_QPA_PLATFORM=xcb "$@"
