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
  # The manager is ready once it lists the windows it manages (none yet). It names itself on
  # the root window earlier, before it has loaded its theme: a window mapped then waits, seconds
  # on a busy machine.
  ready() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "_NET_CLIENT_LIST("; }
  for _ in $(seq 1 300); do ready && break; sleep 0.1; done
  ready || { echo "openbox did not start"; cat "$work/wm.out"; exit 1; }
fi
QT_QPA_PLATFORM=xcb QUILLET_LOG=0 QUILLET_NEEDS_X11=1 HOME="$work" XDG_RUNTIME_DIR="$work" "$@"
