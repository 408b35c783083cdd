#!/usr/bin/env bash
# under_xvfb.sh [--openbox] TEST_BINARY [ARGS]: runs a test binary on an X server of its own
# (Xvfb on a free display), with a small EWMH window manager (openbox) when asked; stops all it
# started.
set -euo pipefail

work=$(mktemp -d)
stop() {
  for pid in "${wm:-}" "${display_pid:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  wm= display_pid=
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT
with_openbox=0
if [ "${1:-}" = "--openbox" ]; then
  with_openbox=1
  shift
fi

start_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.out" &
  display_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# The manager is ready once it lists the windows it manages (none yet). It names itself on the
# root window earlier, before it has loaded its theme: a window mapped then waits, seconds on a
# busy machine.
wm_ready() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "_NET_CLIENT_LIST("; }
start_wm() {
  HOME="$work" openbox --sm-disable > "$work/wm.out" 2>&1 &
  wm=$!
  for _ in $(seq 1 300); do
    wm_ready && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# On a busy machine shared with other X servers, a start now and then fails (the manager cannot
# open the display it was given): start both again, a few times at most.
for attempt in 1 2 3; do
  if start_display && { [ "$with_openbox" = 0 ] || start_wm; }; then
    started=1
    break
  fi
  echo "X server or window manager did not start (attempt $attempt):" >&2
  cat "$work/xvfb.out" "$work/wm.out" 2>/dev/null >&2 || true
  stop
done
[ -n "${started:-}" ] || exit 1
QT_QPA_PLATFORM=xcb QUILLET_LOG=0 QUILLET_NEEDS_X11=1 HOME="$work" XDG_RUNTIME_DIR="$work" "$@"
