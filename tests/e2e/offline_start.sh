#!/usr/bin/env bash
# Starts quillet (under Xvfb, with openbox) while the backend is down: home says in one line
# that it could not reach the service. Then starts devbackend on the address the app uses,
# presses that line's Retry, and checks from the app's debug log that every home block and
# the counters line came back. Ctrl+Q then ends the program. The window opens where the
# state folder says it was.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" "$2"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
write_prefs '{"locale":"en","theme":"light","tour.seen":true,"whats_new.seen":"9.9.9",
 "guest":true,"country":"KR","country_asked":true,'"$main_device"'}'
mkdir -p "$XDG_STATE_HOME/quillet"
printf '{"x":40,"y":30,"width":480,"height":860}\n' > "$XDG_STATE_HOME/quillet/window.json"
export QUILLET_BACKEND_URL="http://127.0.0.1:$port" LANG=en_US.UTF-8 QUILLET_LOG="$work/app.log"

start_display
# The app maps its window once the window manager runs, so the manager places it.
start_window_manager
start_app

wait_for '^home: shows.*the offline line' "$work/app.log"
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quillet$' 2>/dev/null |
  head -n 1 || true)
[ -n "$wid" ] || { echo "no Quillet window"; xwininfo -root -tree | head -40; exit 1; }
# The window keeps the size it was given (its place is the window manager's to adjust).
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 480 ] && [ "$HEIGHT" = 860 ] || { echo "window is ${WIDTH}x${HEIGHT}"; exit 1; }

"$devbackend" --port "$port" --log "$work/requests.jsonl" > "$work/backend.out" 2>&1 &
backend=$!
for _ in $(seq 1 100); do grep -q '^listening on' "$work/backend.out" && break; sleep 0.1; done
grep -q '^listening on' "$work/backend.out" || { echo "devbackend did not start"; exit 1; }

# Retry sits at the end of the line over the page (480 wide: 16 px in from the right edge
# is inside the button, 32 px down is its middle).
# Pressed again until the app asks (the window may still be settling under the manager).
xdotool windowactivate --sync "$wid" 2>/dev/null || true
asked=""
for _ in $(seq 1 20); do
  xdotool mousemove --window "$wid" 440 32 click 1
  for _ in $(seq 1 20); do
    grep -q '"path":"/rest/v1/rpc/site_stats"' "$work/requests.jsonl" 2>/dev/null && asked=1 && break
    sleep 0.1
  done
  [ -n "$asked" ] && break
done
wait_for '"path":"/rest/v1/rpc/site_stats"'
wait_for '^home: shows counters, lead, live, ranking, endings$' "$work/app.log"
[ -n "${QUILLET_SHOT_DIR:-}" ] && import -window root "$QUILLET_SHOT_DIR/e2e-offline-back.png"

for _ in $(seq 1 5); do
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key ctrl+q
  for _ in $(seq 1 30); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null || break
done
if kill -0 "$app" 2>/dev/null; then echo "Ctrl+Q did not end the program"; exit 1; fi
app=""
echo "e2e: offline at start, Retry brought every home block and the counters back; Ctrl+Q quit"
