#!/usr/bin/env bash
# The release notice end to end, on a private session bus (dbus-run-session, see
# CMakeLists.txt) with the fake notification server: quillet under Xvfb against a devbackend
# that announces a newer release. The first check, about 20 s after start (5 s here: the app's
# long timers are scaled), shows the notice;
# clicking it opens the download page (through a recording xdg-open). The first start also
# writes the launch-at-login entry in the fresh config folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" "$2"
fake_server="$3"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "needs a private session bus"; exit 1; }

notices="$work/notices.jsonl"
"$fake_server" --log "$notices" > "$work/notifier.out" 2>&1 &
notifier=$!
bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 1 100); do bus_has org.freedesktop.Notifications && break; sleep 0.1; done
bus_has org.freedesktop.Notifications || { echo "no notification server"; cat "$work/notifier.out"; exit 1; }

# Addresses the app opens are written down instead of opened.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' "$work/opened" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
# A test machine has no browser; the app opens web addresses only where one is named.
export BROWSER="$work/bin/xdg-open"

write_prefs "{\"locale\":\"en\",\"theme\":\"light\",\"tour.seen\":true,\"whats_new.seen\":\"9.9.9\",
 \"guest\":true,\"country\":\"KR\",\"country_asked\":true,$main_device}"
start_backend --latest-version 9.9.9
export QUILLET_LOG="$work/app.log"
export QUILLET_LONG_TIMER_SCALE=0.1
start_display
start_app

# The first start switches launch at login on, in this home's own config folder.
for _ in $(seq 1 100); do [ -f "$XDG_CONFIG_HOME/autostart/quillet.desktop" ] && break; sleep 0.1; done
[ -f "$XDG_CONFIG_HOME/autostart/quillet.desktop" ] || { echo "no autostart entry"; cat "$work/app.log"; exit 1; }
grep -q "^Exec=.*$(basename "$quillet")" "$XDG_CONFIG_HOME/autostart/quillet.desktop" ||
  { echo "the autostart entry runs something else"; cat "$XDG_CONFIG_HOME/autostart/quillet.desktop"; exit 1; }

# The first check runs 20 s (scaled: 5 s) after start.
for _ in $(seq 1 450); do grep -q '9\.9\.9' "$notices" 2>/dev/null && break; sleep 0.1; done
grep -q '9\.9\.9' "$notices" 2>/dev/null || { echo "no release notice"; cat "$work/app.log"; exit 1; }
line=$(grep '9\.9\.9' "$notices" | head -n 1)
id=$(printf '%s' "$line" | sed -n 's/.*"id":\([0-9]*\).*/\1/p')
printf '%s' "$line" | grep -q '"actions":\["default","Open"\]' || { echo "not clickable: $line"; exit 1; }
printf '%s' "$line" | grep -q '"app":"Quillet"' || { echo "another app name: $line"; exit 1; }

dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
  /org/freedesktop/Notifications org.quillet.test.FakeNotifications.Invoke \
  "uint32:$id" string:default > /dev/null
for _ in $(seq 1 100); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "https://example.org/download/quillet" ] ||
  { echo "opened: $(cat "$work/opened" 2>/dev/null)"; cat "$work/app.log"; exit 1; }
[ "$(grep -c . "$notices")" = 1 ] || { echo "more than one notice"; cat "$notices"; exit 1; }
stop_app
