#!/usr/bin/env bash
# Two copies of the built Launcher from one package on a desktop with a window manager and a
# tray (run inside tests/desktop/desktop_session.sh): Alt+D, pressed once, hides both game windows
# and mutes both, pressed again brings both back; an outside command with --slot reaches only
# the addressed copy; the second copy's taskbar entry names its slot; when
# the copy holding Alt+D ends, the other takes the key over and Alt+D still works.
# usage: launcher_copies_desktop.sh LAUNCHER DEMO_PACKAGE
set -euo pipefail
launcher=$1 package_bin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../demo_site.sh"
for tool in xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
# Chromium refuses to run as root with its sandbox on.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

work=$(mktemp -d)
site_pid="" p1="" p2=""
cleanup() {
  local pid
  for pid in $p1 $p2; do kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LAUNCHER_COMMAND_CHANNEL=launcher-copies-desktop-$$
export LAUNCHER_MESSAGE_LOG=$work/messages
export QT_LOGGING_RULES="launcher.web.info=true;launcher.game.info=true;launcher.commands.info=true"

log=$work/site.log
: >"$log"
start_site "$work" python3 "$here/account_site.py" "$log"
run=$work/run
mkdir -p "$run"
"$package_bin" --site "http://127.0.0.1:$port" --out "$run/config.zip" --set macCountApiUrl= \
  --set urlplatform= --set "firstUrl=http://127.0.0.1:$port/account" >/dev/null

fail() {
  echo "FAIL: $*"
  local f
  for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f (tail)"; grep -v '^  \*' "$f" | tail -15; }; done
  exit 1
}
wait_for() {
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
title='龙域传说'
# The copy's game window when it is shown, else nothing (before it goes to the tray, the copy
# shows no other window of that name).
shown_window() { xdotool search --all --onlyvisible --pid "$1" --name "$title" 2>/dev/null | head -1; }
declare -A game_window
# Once the game window is known, its own map state is asked: a search over all windows fails
# when another window (a tray icon docking) goes away during it.
shown() {
  if [ -z "${game_window[$1]:-}" ]; then
    [ -n "$(shown_window "$1")" ]
  else
    xwininfo -id "${game_window[$1]}" 2>/dev/null | grep -q 'Map State: IsViewable'
  fi
}
hidden() { ! shown "$1"; }
reports() { grep -c '^report ' "$log" || true; }
reported_above() { [ "$(reports)" -gt "$1" ]; }
start_copy() {
  local name=$1 before
  before=$(reports)
  (cd "$run" && exec "$launcher" >"$work/$name.out" 2>"$work/$name.err") &
  pid=$!
  wait_for reported_above "$before" || fail "$name: its page did not report"
  wait_for shown "$pid" || fail "$name: its game window is not shown"
  game_window[$pid]=$(shown_window "$pid")
}
count() { grep -c "$2" "$work/$1.err" || true; }
logged_more() { [ "$(count "$1" "$2")" -gt "$3" ]; }

start_copy first; p1=$pid
start_copy second; p2=$pid
grep -q 'webengine-2"' "$work/second.err" || fail "the second copy is not in slot 2"

# The taskbar entry (the window's name) of the second copy names its slot; the first's does not.
w1=$(shown_window "$p1") w2=$(shown_window "$p2")
xprop -id "$w1" _NET_WM_NAME | grep -q "= \"$title\"$" || fail "first name: $(xprop -id "$w1" _NET_WM_NAME)"
xprop -id "$w2" _NET_WM_NAME | grep -q "= \"$title (2)\"$" || fail "second name: $(xprop -id "$w2" _NET_WM_NAME)"

# One Alt+D hides both and mutes both; the next brings both back.
for round in 1 2; do
  hid1=$(count first 'window hidden, pages muted') hid2=$(count second 'window hidden, pages muted')
  xdotool key alt+d
  wait_for hidden "$p1" || fail "round $round: Alt+D left the first window shown"
  wait_for hidden "$p2" || fail "round $round: Alt+D left the second window shown"
  wait_for logged_more first 'window hidden, pages muted' "$hid1" || fail "round $round: the first copy is not muted"
  wait_for logged_more second 'window hidden, pages muted' "$hid2" || fail "round $round: the second copy is not muted"
  xdotool key alt+d
  wait_for shown "$p1" || fail "round $round: Alt+D did not bring the first window back"
  wait_for shown "$p2" || fail "round $round: Alt+D did not bring the second window back"
done
echo "Alt+D hid and brought back both copies"

# An outside command with --slot reaches the addressed copy only.
"$launcher" --command 1530 --slot 2 || fail "the tray command was not taken"
wait_for hidden "$p2" || fail "the addressed copy stayed shown"
shown "$p1" || fail "the other copy left the screen"
xdotool key alt+d  # the first hides; the second is hidden already
wait_for hidden "$p1" || fail "Alt+D left the first window shown"
xdotool key alt+d
wait_for shown "$p1" || fail "Alt+D did not bring the first window back"
wait_for shown "$p2" || fail "Alt+D did not bring the second window back"

# The copy that holds Alt+D ends: the other takes the key over.
kill -TERM "$p1"
wait "$p1" || fail "the first copy ended with $?"
p1=""
wait_for grep -q 'this copy takes it' "$work/second.err" || fail "the second copy did not take Alt+D over"
xdotool key alt+d
wait_for hidden "$p2" || fail "Alt+D did not reach the remaining copy"
xdotool key alt+d
wait_for shown "$p2" || fail "Alt+D did not bring the remaining copy back"
kill -TERM "$p2"
wait "$p2" || fail "the second copy ended with $?"
p2=""
echo "copies on the desktop ok"
