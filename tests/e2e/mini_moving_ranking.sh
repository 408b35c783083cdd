#!/usr/bin/env bash
# The mini window under Xvfb against devbackend with a ranking that moves every second and a
# refresh every 30 s seeded in the popup preferences; the app's long timers are scaled
# (QUILLET_LONG_TIMER_SCALE: a tenth, never below 5 s), so the refresh comes after 5 s. A
# fresh device opens the mini shape; the first ranking only sets the baseline, the refresh
# after it shows marks and the notice of a newly risen event.
# QUILLET_SHOT_DIR keeps a screenshot of each.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" "$2"

popup='"quillet.popup.v1":"{\"v\":1,\"refresh_sec\":30}"'
write_prefs "{\"locale\":\"en\",\"theme\":\"light\",\"tour.seen\":true,\"whats_new.seen\":\"9.9.9\",
 \"guest\":true,\"country\":\"KR\",\"country_asked\":true,$popup}"
start_backend --moving-ranking 1
export QUILLET_LONG_TIMER_SCALE=0.1
export QUILLET_LOG="$work/app.log"
start_display
start_app
# A second for the window to paint what it logged: the picture is for a person to look at.
shot() { [ -n "${QUILLET_SHOT_DIR:-}" ] && sleep 1 && import -window root "$QUILLET_SHOT_DIR/e2e-$1.png" || true; }

# until_ranking N: until the window has compared N rankings (at most 90 s)
until_ranking() {
  for _ in $(seq 1 900); do
    n=$(grep -c "^mini: ranking of " "$work/app.log" 2>/dev/null) || n=0
    [ "$n" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "fewer than $1 rankings"; cat "$work/app.log" "$work/app.out"; exit 1
}

until_ranking 1
first=$(grep '^mini: ranking of ' "$work/app.log" | head -n 1)
case "$first" in
  "mini: ranking of "*", 0 moved") ;;
  *) echo "the first ranking did more than set the baseline: $first"; exit 1 ;;
esac
shot mini-first

# The refresh 30 s (scaled: 5 s) later compares: something moved, and an event rose into the top 3.
until_ranking 2
second=$(grep '^mini: ranking of ' "$work/app.log" | sed -n 2p)
echo "$second" | grep -Eq ', [1-9][0-9]* moved, notice [0-9a-f-]{36}$' ||
  { echo "no marks or notice: $second"; exit 1; }
grep -c '"path":"/rest/v1/rpc/event_ranking"' "$work/requests.jsonl" | grep -qv '^[01]$' ||
  { echo "the ranking was not asked for again"; exit 1; }
shot mini-moved
echo "e2e: the mini window set its baseline, then showed marks and a notice ($second)"
