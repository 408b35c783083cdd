#!/usr/bin/env bash
# under_xvfb.sh TEST_BINARY [ARGS]: runs a test binary on an X server of its own (Xvfb on a
# free display, no window manager); stops all it started.
set -euo pipefail

work=$(mktemp -d)
cleanup() {
  [ -n "${display_pid:-}" ] && kill "$display_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.out" &
display_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.out"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
QT_QPA_PLATFORM=xcb QUILLET_LOG=0 QUILLET_NEEDS_X11=1 HOME="$work" XDG_RUNTIME_DIR="$work" "$@"
