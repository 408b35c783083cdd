#!/usr/bin/env bash
# under_xvfb.sh [--openbox] TEST_BINARY [ARGS]: runs a test binary on an X server of its own
# (Xvfb on a free display), with a small EWMH window manager (openbox) when asked; stops all it
# started.
set -euo pipefail

work=$(mktemp -d)
cleanup() {
  for pid in "${wm:-}" "${display_pid:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.out" &
display_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.out"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
if [ "${1:-}" = "--openbox" ]; then
  shift
  HOME="$work" openbox --sm-disable > "$work/wm.out" 2>&1 &
  wm=$!
  # The manager is up once it names itself on the root window.
  for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
fi
QT_QPA_PLATFORM=xcb QUILLET_LOG=0 QUILLET_NEEDS_X11=1 HOME="$work" XDG_RUNTIME_DIR="$work" "$@"
