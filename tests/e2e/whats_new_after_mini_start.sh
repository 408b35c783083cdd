#!/usr/bin/env bash
# A returning guest who last saw the news of 0.9.0 starts 1.0.0 in the mini shape under
# openbox: the cards are read but wait, unmarked, while only the mini window shows; once the
# fixed hotkey opens the main window they show (their pictures are fetched) and the marker
# moves to 1.0.0.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" "$2"

write_prefs '{"locale":"en","theme":"light","tour.seen":true,"whats_new.seen":"0.9.0",
 "guest":true,"country":"KR","country_asked":true}'
start_backend
export QUILLET_LOG="$work/app.log"
start_display
start_window_manager
start_app

wait_for '"path":"/rest/v1/whats_new".*\["version","eq.1.0.0"\]'
wait_for '^home: shows' "$work/app.log"
grep -q '"path":"/images/' "$work/requests.jsonl" && { echo "the cards showed in the mini shape"; exit 1; }
grep -q '"whats_new.seen": *"1.0.0"' "$prefs_file" && { echo "marked while not shown"; exit 1; }

# The fixed hotkey, from the mini shape: the main window. The keys are grabbed once the first
# frame is drawn.
wait_for '^desktop: hotkeys registered' "$work/app.log"
xdotool key ctrl+shift+g
wait_for '"path":"/images/'
wait_for '"whats_new.seen": *"1.0.0"' "$prefs_file"
echo "e2e: the 1.0.0 cards waited for the main window, then showed once and moved the marker"
