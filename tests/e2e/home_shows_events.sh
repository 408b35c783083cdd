#!/usr/bin/env bash
# Starts devbackend and quillet (under Xvfb) for a returning English-speaking guest, then
# checks from devbackend's request log that the home screen asked for its data, and that
# a second start hands an event link to the running app, which then reads that event.
set -euo pipefail
quillet="$1"
devbackend="$2"
events_file="$3"
work=$(mktemp -d)
cleanup() {
  # Every process this script started goes with it: the app, its display and the backend.
  for pid in "${app:-}" "${display_pid:-}" "${backend:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/quillet" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_CONFIG_HOME/quillet" "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/quillet/prefs.json" <<'JSON'
{"locale":"en","theme":"light","tour.seen":true,"whats_new.seen":"1.0.0","guest":true,
 "country":"KR","country_asked":true}
JSON
chmod 600 "$XDG_CONFIG_HOME/quillet/prefs.json"

"$devbackend" --port 0 --log "$work/requests.jsonl" > "$work/backend.out" 2>&1 &
backend=$!
for _ in $(seq 1 100); do grep -q '^listening on' "$work/backend.out" && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' "$work/backend.out")
[ -n "$url" ] || { echo "devbackend did not start"; cat "$work/backend.out"; exit 1; }

export QUILLET_BACKEND_URL="$url" LANG=en_US.UTF-8 QUILLET_LOG=0
# A display of our own on a free number (Xvfb writes it when ready), so both can be stopped.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.out" &
display_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.out"; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb "$quillet" > "$work/app.out" 2>&1 &
app=$!

wait_for() {  # wait_for PATTERN: until the request log has a line matching it
  for _ in $(seq 1 300); do
    grep -q "$1" "$work/requests.jsonl" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "no request matching $1"; cat "$work/app.out"; return 1
}
wait_for '"path":"/rest/v1/rpc/event_ranking"'
wait_for '"path":"/rest/v1/rpc/site_stats"'
wait_for '"path":"/functions/v1/translate"'

# A second start forwards its link to the running app and exits.
id=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["id"])' "$events_file")
QT_QPA_PLATFORM=offscreen "$quillet" "quillet://event/$id" > "$work/second.out" 2>&1
wait_for "\"path\":\"/rest/v1/events\".*$id"
echo "e2e: home asked for its data; the forwarded event link opened $id"
