#!/usr/bin/env bash
# Several copies of the built Launcher from one package, each logged in to an account of its own
# (a cookie, a localStorage value and an IndexedDB record, and a cached asset): each copy takes a
# profile slot of its own, and every slot keeps exactly its own account whatever order the copies
# end in (SIGTERM either way round, the close command's restart); a later start takes the lowest
# free slot; a copy killed with SIGKILL leaves its slot to the next start; with maxCopies=1 a
# second start brings the running window up and ends with 0.
# usage: launcher_copies.sh LAUNCHER DEMO_PACKAGE
set -euo pipefail
launcher=$1 package_bin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../demo_site.sh"

# Chromium refuses to run as root with its sandbox on.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
for tool in xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
site_pid="" xvfb_pid=""
cleanup() {
  local pid
  for pid in $(copies); do kill -KILL "$pid" 2>/dev/null || true; done
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; fi
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
# A display of its own: the windows looked for below are this test's, whatever runs beside it.
. "$here/../private_display.sh"
start_private_display "$work"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Private channels: other runs of the program on this machine are not ours.
export LAUNCHER_COMMAND_CHANNEL=launcher-copies-$$
# The close question is answered with OK (the copy restarts); the profile slot is logged.
export LAUNCHER_MESSAGE_LOG=$work/messages LAUNCHER_MESSAGE_ANSWER=ok
export QT_LOGGING_RULES="launcher.web.info=true"

log=$work/site.log
: >"$log"
start_site "$work" python3 "$here/account_site.py" "$log"

run=$work/run
mkdir -p "$run"
# A copy of the program: a restarted copy shows up as this file's process.
cp "$launcher" "$run/Launcher"
make_package() {
  "$package_bin" --site "$base" --out "$run/config.zip" --set macCountApiUrl= --set urlplatform= \
    --set "firstUrl=$base/account" "$@"
}
make_package

fail() {
  echo "FAIL: $*"
  echo "--- site log"; cat "$log"
  local f
  for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f (tail)"; tail -15 "$f"; }; done
  exit 1
}
# The program's processes (the engine's helpers are other executables).
copies() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$run/Launcher" ] && echo "${p#/proc/}"
  done
  return 0
}
# Waits up to 90 s for a command to succeed.
wait_for() {
  for _ in $(seq 1 900); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
reports() { grep -c '^report ' "$log" || true; }
# The `n`th report line after the first `skip`.
report_after() { grep '^report ' "$log" | sed -n "$(($1 + $2))p"; }
final_report_after() { report_after "$1" 1 | grep -q '^report stored' || report_after "$1" 2 | grep -q '^report ready'; }
slot_in() {
  local folder
  folder=$(grep -o 'browser profile at .*' "$1" | tail -1 | sed 's/^browser profile at "\{0,1\}//; s/"$//')
  [ -n "$folder" ] || { echo 0; return; }
  case "$folder" in
    */webengine) echo 1 ;;
    */webengine-*) echo "${folder##*-}" ;;
    *) echo 0 ;;
  esac
}

# Starts a copy named `name` and waits for its page's last report; sets pid, slot and found
# (what the page found at its start: "found cookie=.. ls=.. idb=.." or "stored ..." for a new
# login).
start_copy() {
  local name=$1 before
  before=$(reports)
  (cd "$run" && exec ./Launcher >"$work/$name.out" 2>"$work/$name.err") &
  pid=$!
  wait_for final_report_after "$before" || fail "$name: its page did not report"
  found=$(report_after "$before" 1 | sed 's/^report //')
  slot=$(slot_in "$work/$name.err")
  echo "$name: pid $pid, slot $slot, $found"
}
# Ends a copy by SIGTERM and checks its exit code (a restarted copy is not this shell's child:
# only its end is seen).
terminate() {
  local name=$1 which=$2 rc=0 child=0
  jobs -p | grep -qx "$which" && child=1
  kill -TERM "$which"
  if [ "$child" -eq 1 ]; then
    if wait "$which" 2>/dev/null; then rc=0; else rc=$?; fi
  fi
  wait_for gone "$which" || fail "$name did not end"
  [ "$rc" -eq 0 ] || fail "$name ended with $rc"
}
gone() { ! kill -0 "$1" 2>/dev/null; }
expect() {
  local name=$1 want_slot=$2 want=$3
  [ "$slot" = "$want_slot" ] || fail "$name took slot $slot, not $want_slot"
  [ "$found" = "$want" ] || fail "$name found '$found', not '$want'"
}
account() { echo "found cookie=$1 ls=$1 idb=$1"; }
new_login() { echo "stored cookie=$1 ls=$1 idb=$1"; }

# 1. Two copies at once, each logging in to its own account.
start_copy first;  expect first 1 "$(new_login A)";  p1=$pid
start_copy second; expect second 2 "$(new_login B)"; p2=$pid

# 2. Ended by SIGTERM, the second first; both come back with their own accounts.
terminate second "$p2"; terminate first "$p1"
start_copy first-again;  expect first-again 1 "$(account A)";  p1=$pid
start_copy second-again; expect second-again 2 "$(account B)"; p2=$pid

# 3. Ended the other way round.
terminate first-again "$p1"; terminate second-again "$p2"
start_copy first-3; expect first-3 1 "$(account A)"; p1=$pid
start_copy second-3; expect second-3 2 "$(account B)"; p2=$pid

# 4. The close command restarts each copy: the new copy takes over its predecessor's slot.
restart() {
  local name=$1 which=$2 at=$3 before
  before=$(reports)
  (cd "$run" && ./Launcher --command 1526 --slot "$at") || fail "$name: the close command was not taken"
  wait_for gone "$which" || fail "$name: the restarting copy did not end"
  wait_for final_report_after "$before" || fail "$name: the restarted copy's page did not report"
  found=$(report_after "$before" 1 | sed 's/^report //')
  pid=""
  local p
  for p in $(copies); do [ "$p" != "$p1" ] && [ "$p" != "$p2" ] && pid=$p; done
  [ -n "$pid" ] || fail "$name: no restarted copy runs"
}
restart first-restart "$p1" 1; [ "$found" = "$(account A)" ] || fail "restarted slot 1 found '$found'"; p1=$pid
restart second-restart "$p2" 2; [ "$found" = "$(account B)" ] || fail "restarted slot 2 found '$found'"; p2=$pid
echo "restarts: both copies came back with their own accounts"
# The outside command without --slot reaches one copy (the one last active), not both.
before=$(wc -l <"$work/messages")
(cd "$run" && ./Launcher --command 1527) || fail "the cache purge command was not taken"
wait_for test "$(wc -l <"$work/messages")" -gt "$before" || fail "no copy asked about the purge"
[ "$(wc -l <"$work/messages")" -eq $((before + 1)) ] || fail "more than one copy took the command"

# 5. The first slot is free again: a new start takes it (the lowest free slot), then a third
# copy takes slot 3 beside the two running ones.
terminate first-restarted "$p1"
start_copy reuse; expect reuse 1 "$(account A)"; p1=$pid
start_copy third; expect third 3 "$(new_login C)"; p3=$pid

# 6. A copy killed with SIGKILL leaves its slot usable by the next start.
kill -KILL "$p3"; wait "$p3" 2>/dev/null || true
start_copy after-kill
[ "$slot" = 3 ] || fail "the start after SIGKILL took slot $slot, not 3"
p3=$pid
for p in "$p1" "$p2" "$p3"; do terminate "copy $p" "$p"; done
[ -z "$(copies)" ] || fail "copies left: $(copies)"

# 7. maxCopies=1: a second start brings the running window up and ends with 0, without a box.
make_package --set maxCopies=1
start_copy limited; expect limited 1 "$(account A)"; p1=$pid
# The game window is found once; then its own map state is asked.
found_window() {
  window=$(xdotool search --all --onlyvisible --pid "$p1" --name '龙域传说' 2>/dev/null | head -1)
  [ -n "$window" ]
}
wait_for found_window || fail "the game window is not shown"
shown() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
(cd "$run" && ./Launcher --command 1530) || fail "the tray command was not taken"
wait_for eval '! shown' || fail "the game window did not leave the screen"
boxes=$(wc -l <"$work/messages")
(cd "$run" && ./Launcher >"$work/over.out" 2>"$work/over.err") || fail "the start over the limit ended with $?"
grep -q 'copy limit reached' "$work/over.err" || fail "the start over the limit did not say so"
[ "$(wc -l <"$work/messages")" -eq "$boxes" ] || fail "the start over the limit showed a box"
wait_for shown || fail "the running window was not brought up"
[ "$(copies)" = "$p1" ] || fail "copies running: $(copies)"
terminate limited "$p1"
echo "copies ok"
