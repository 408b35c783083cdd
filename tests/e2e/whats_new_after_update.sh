#!/usr/bin/env bash
# A returning guest who last saw the news of 0.9.0 starts 1.0.0: the app reads the published
# cards of 1.0.0, shows them (their pictures are fetched), and moves the marker to 1.0.0, so
# the next start asks for no news.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" "$2"

start_returning_guest 0.9.0

wait_for '"path":"/rest/v1/whats_new".*\["version","eq.1.0.0"\]'
wait_for '"path":"/images/'
wait_for '"whats_new.seen": *"1.0.0"' "$prefs_file"
stop_app

# The next start reads no news.
news_before=$(grep -c '"path":"/rest/v1/whats_new"' "$work/requests.jsonl")
stats_before=$(grep -c '"path":"/rest/v1/rpc/site_stats"' "$work/requests.jsonl")
start_app
for _ in $(seq 1 300); do
  [ "$(grep -c '"path":"/rest/v1/rpc/site_stats"' "$work/requests.jsonl")" -gt "$stats_before" ] &&
    break
  sleep 0.1
done
sleep 1  # the news would be asked for right after the first frame, before the home's data
news_after=$(grep -c '"path":"/rest/v1/whats_new"' "$work/requests.jsonl")
[ "$news_before" = "$news_after" ] || { echo "news read again after the marker moved"; exit 1; }
echo "e2e: the 1.0.0 cards were shown once and the marker moved to 1.0.0"
