#!/usr/bin/env bash
# Starts devbackend and quillet (under Xvfb) for a returning English-speaking guest, then
# checks from devbackend's request log that the home screen asked for its data, and that
# a second start hands an event link to the running app, which then reads that event.
set -euo pipefail
events_file="$3"
source "$(dirname "$0")/lib.sh" "$1" "$2"

start_returning_guest 1.0.0

wait_for '"path":"/rest/v1/rpc/event_ranking"'
wait_for '"path":"/rest/v1/rpc/site_stats"'
wait_for '"path":"/functions/v1/translate"'

# A second start forwards its link to the running app and exits.
id=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["id"])' "$events_file")
QT_QPA_PLATFORM=offscreen "$quillet" "quillet://event/$id" > "$work/second.out" 2>&1
wait_for "\"path\":\"/rest/v1/events\".*$id"
echo "e2e: home asked for its data; the forwarded event link opened $id"
