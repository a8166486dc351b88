#!/usr/bin/env bash
# The operator's name and icon on the running windows: with LAUNCHER_CLIENT_NAME and
# LAUNCHER_CLIENT_ICON (as the operator's command and run.sh set them) every top-level window's
# WM_CLASS is the operator's name and its icon the operator's; without them, "Launcher" and the
# program's own icon.
# usage: launcher_client_name.sh LAUNCHER DEMO_PACKAGE
set -euo pipefail
launcher=$(realpath "$1") package_bin=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_display.sh"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
work=$(mktemp -d)
launcher_pid=""
cleanup() {
  if [ -n "$launcher_pid" ]; then kill -KILL "$launcher_pid" 2>/dev/null || true; wait "$launcher_pid" 2>/dev/null || true; fi
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
start_private_display "$work"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$work/run"
# The login page's site is a closed port: the launcher window shows all the same.
"$package_bin" --site http://127.0.0.1:9 --out "$work/run/config.zip" --set macCountApiUrl= --set firstUrl= >/dev/null
convert -size 48x48 xc:'#c02040' "$work/operator.png"
cd "$work/run"

# run EXPECTED-CLASS ICON-SIZE ENV...: the launcher's windows' class and icon size.
run() {
  local expected=$1 size=$2
  shift 2
  env "$@" "$launcher" >"$work/out" 2>"$work/err" &
  launcher_pid=$!
  local windows=""
  for _ in $(seq 1 300); do
    # Windows that carry a class: the launcher's pair (Qt's 1x1 group leader carries none).
    windows=$(xwininfo -root -children | awk '/: \("/ { print $1 }')
    [ -n "$windows" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || { cat "$work/err"; echo "the program ended early"; exit 1; }
    sleep 0.1
  done
  [ -n "$windows" ] || { echo "no window came up"; exit 1; }
  local window class icon
  for window in $windows; do
    class=$(xprop -id "$window" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$expected\", \"$expected\"" ] ||
      { echo "window $window: $class, expected $expected"; exit 1; }
    icon=$(xprop -id "$window" _NET_WM_ICON | grep -m1 -o 'Icon ([0-9]* x [0-9]*)' || true)
    [ "$icon" = "Icon ($size x $size)" ] || { echo "window $window: icon '$icon', expected $size x $size"; exit 1; }
    echo "window $window: $class, $icon"
  done
  kill -TERM "$launcher_pid"
  wait "$launcher_pid" || true
  launcher_pid=""
}
run dragon-client 48 LAUNCHER_CLIENT_NAME=dragon-client LAUNCHER_CLIENT_ICON="$work/operator.png"
run Launcher 32
# A name that is no package name, or an icon that is not there, leaves the program's own.
run Launcher 32 "LAUNCHER_CLIENT_NAME=two words" LAUNCHER_CLIENT_ICON="$work/missing.png"
echo "client name ok"
