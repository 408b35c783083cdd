# Shared by the end-to-end scripts: a work folder, devbackend with a request log, a display of
# our own, and the app; everything started here is stopped when the script ends.
# Usage: source lib.sh QUILLET DEVBACKEND; then start_returning_guest SEEN_VERSION (or
# write_prefs JSON, start_backend, start_display, start_app), wait_for PATTERN, stop_app.
quillet="$1"
devbackend="$2"
work=$(mktemp -d)
cleanup() {
  for pid in "${app:-}" "${wm:-}" "${display_pid:-}" "${backend:-}" "${notifier:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/run"
export XDG_STATE_HOME="$work/home/state" XDG_DATA_HOME="$work/home/data"
mkdir -p "$XDG_CONFIG_HOME/quillet" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_CONFIG_HOME/quillet" "$XDG_RUNTIME_DIR"
prefs_file="$XDG_CONFIG_HOME/quillet/prefs.json"

# The device record of a device that last showed the main window: with it the app opens the
# routed pages (a fresh device opens the mini shape).
main_device='"quillet.popup.device.v1":"{\"v\":1,\"mode\":\"main\"}"'

write_prefs() {  # write_prefs JSON: the preference store the app starts with
  printf '%s\n' "$1" > "$prefs_file"
  chmod 600 "$prefs_file"
}

start_backend() {  # start_backend [DEVBACKEND OPTIONS]
  "$devbackend" --port 0 --log "$work/requests.jsonl" "$@" > "$work/backend.out" 2>&1 &
  backend=$!
  for _ in $(seq 1 100); do grep -q '^listening on' "$work/backend.out" && break; sleep 0.1; done
  url=$(sed -n 's/^listening on //p' "$work/backend.out")
  [ -n "$url" ] || { echo "devbackend did not start"; cat "$work/backend.out"; exit 1; }
  export QUILLET_BACKEND_URL="$url" LANG=en_US.UTF-8 QUILLET_LOG=0
}

start_display() {  # a display on a free number (Xvfb writes it when ready)
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.out" &
  display_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.out"; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# openbox on the display, ready once it lists the windows it manages (none yet): it names itself
# on the root window earlier, before it has loaded its theme, and a window mapped then waits.
start_window_manager() {
  openbox > "$work/openbox.out" 2>&1 &
  wm=$!
  for _ in $(seq 1 300); do
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '_NET_CLIENT_LIST(' && break
    sleep 0.1
  done
}

start_app() {
  QT_QPA_PLATFORM=xcb "$quillet" > "$work/app.out" 2>&1 &
  app=$!
}

stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}

wait_for() {  # wait_for PATTERN [FILE]: until the file (the request log) has a matching line
  local file="${2:-$work/requests.jsonl}"
  for _ in $(seq 1 300); do
    grep -q "$1" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "no line matching $1 in $file"; cat "$work/app.out"; return 1
}

# A returning English-speaking guest in Korea who last saw the news of SEEN_VERSION: the
# backend, a display and the app, started in that order.
start_returning_guest() {
  write_prefs "{\"locale\":\"en\",\"theme\":\"light\",\"tour.seen\":true,
 \"whats_new.seen\":\"$1\",\"guest\":true,\"country\":\"KR\",\"country_asked\":true,$main_device}"
  start_backend
  start_display
  start_app
}
