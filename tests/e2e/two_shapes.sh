#!/usr/bin/env bash
# The window's two shapes under Xvfb and openbox against devbackend. A fresh device opens the
# mini window in the work area's top-right corner. A device that last showed the main window
# opens it; a close from the window manager turns it into the mini window, a second close
# switches that off and minimises the window (no tray runs here) while the program keeps
# running, and a second start brings the window back. The first start writes the
# launch-at-login entry in the fresh config folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" "$2"

guest='"locale":"en","theme":"light","tour.seen":true,"whats_new.seen":"9.9.9","guest":true,"country":"KR","country_asked":true'
start_backend
export QUILLET_LOG="$work/app.log"
start_display
start_window_manager
shot() { [ -n "${QUILLET_SHOT_DIR:-}" ] && import -window root "$QUILLET_SHOT_DIR/e2e-$1.png" || true; }

# A search can end early when a window goes while it is read (a change of shape replaces the
# native window): it is asked again until 60 s have passed.
find_window() {
  wid=""
  local until=$((SECONDS + 60))
  while [ -z "$wid" ] && [ $SECONDS -lt $until ]; do
    wid=$(timeout 5 xdotool search --sync --onlyvisible --name '^Quillet$' 2>/dev/null | head -n 1 || true)
  done
  [ -n "$wid" ] || { echo "no Quillet window"; cat "$work/app.out"; exit 1; }
}
# The newest native window titled Quillet: a change of shape makes a new one.
current_window() {
  wid=$(xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null | sort -n | tail -n 1 || true)
}
# until_geometry W H [X Y]: until the window has that size (and place)
until_geometry() {
  WIDTH="" HEIGHT="" X="" Y=""
  for _ in $(seq 1 100); do
    current_window
    eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
    if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && { [ $# -eq 2 ] || { [ "$X" = "$3" ] && [ "$Y" = "$4" ]; }; }; then
      return 0
    fi
    sleep 0.1
  done
  echo "window is ${WIDTH}x${HEIGHT} at $X,$Y, not $*"; exit 1
}
minimised() {  # some window titled Quillet is iconified (an iconified window is not visible)
  local w
  for w in $(xdotool search --name '^Quillet$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN && return 0
  done
  return 1
}

# A fresh device: 320 x 560, 16 px from the top and right of the 1280 x 900 work area.
write_prefs "{$guest}"
start_app
find_window
until_geometry 320 560 944 16
wait_for '^home: shows' "$work/app.log"
# The first start switches launch at login on, in this home's own config folder.
for _ in $(seq 1 100); do [ -f "$XDG_CONFIG_HOME/autostart/quillet.desktop" ] && break; sleep 0.1; done
[ -f "$XDG_CONFIG_HOME/autostart/quillet.desktop" ] || { echo "no autostart entry"; exit 1; }
shot mini
stop_app

# The main window, closed twice by the window manager.
write_prefs "{$guest,$main_device}"
: > "$work/app.log"
start_app
find_window
until_geometry 480 860
wait_for '^home: shows' "$work/app.log"
shot main
# close_window: asks the window manager to close the window until the app says it was asked
# (a window the manager has not taken in yet, fresh from a change of shape, misses the request).
close_window() {
  local before after
  before=$(grep -c '^window: close asked' "$work/app.log" || true)
  for _ in $(seq 1 20); do
    current_window
    wmctrl -i -c "$wid" 2>/dev/null || true
    for _ in $(seq 1 30); do
      after=$(grep -c '^window: close asked' "$work/app.log" || true)
      [ "$after" -gt "$before" ] && return 0
      sleep 0.1
    done
  done
  echo "the app was never asked to close"; cat "$work/app.log"; exit 1
}
close_window
until_geometry 320 560 944 16
close_window
for _ in $(seq 1 100); do minimised && break; sleep 0.1; done
minimised || { echo "the window is not minimised"; cat "$work/app.log"; exit 1; }
wait_for '^window visible: no' "$work/app.log"
kill -0 "$app" || { echo "the program ended"; exit 1; }

# A second start hands over to the running program, which brings its window back.
QT_QPA_PLATFORM=xcb "$quillet" > "$work/second.out" 2>&1
for _ in $(seq 1 100); do minimised || break; sleep 0.1; done
minimised && { echo "the window stayed minimised"; exit 1; }
until_geometry 480 860
[ "$(grep '^window visible: ' "$work/app.log" | tail -n 1)" = "window visible: yes" ] ||
  { echo "windowVisible is not true again"; cat "$work/app.log"; exit 1; }
echo "e2e: fresh start in the mini shape; close turned main into mini, then minimised; reopened"
