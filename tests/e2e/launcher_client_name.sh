#!/usr/bin/env bash
# The operator's name and icon on the running windows, the launcher's and the game window: with
# LAUNCHER_CLIENT_NAME and LAUNCHER_CLIENT_ICON (as the operator's command and run.sh set them)
# every top-level window's WM_CLASS is the operator's name and its icon the operator's (a
# 256-pixel one shown at 128: X11 drops a window icon that large); without them, "Launcher"
# and the program's own icon.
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
mkdir -p "$work/launcher" "$work/game"
# The sites are a closed port: the windows show all the same. One package starts with the
# launcher, the other goes straight to the game window.
"$package_bin" --site http://127.0.0.1:9 --out "$work/launcher/config.zip" --set macCountApiUrl= \
  --set firstUrl= >/dev/null
"$package_bin" --site http://127.0.0.1:9 --out "$work/game/config.zip" --set macCountApiUrl= \
  --set firstUrl=http://127.0.0.1:9/game >/dev/null
convert -size 256x256 xc:'#c02040' "$work/operator.png"

# run FOLDER EXPECTED-CLASS ICON-SIZE ENV...: the class and icon size of the windows of the
# program started in FOLDER.
run() {
  local folder=$1 expected=$2 size=$3
  shift 3
  (cd "$folder" && exec env "$@" "$launcher") >"$work/out" 2>"$work/err" &
  launcher_pid=$!
  local windows="" window
  for _ in $(seq 1 300); do
    # This run's windows on screen that carry a class (Qt's 1x1 group leader carries none);
    # those of the run before may still be on their way out.
    windows=""
    for window in $(xwininfo -root -children | awk '/: \("/ { print $1 }'); do
      [ "$(xprop -id "$window" _NET_WM_PID 2>/dev/null)" = "_NET_WM_PID(CARDINAL) = $launcher_pid" ] &&
        xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        windows="$windows $window"
    done
    [ -n "$windows" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || { cat "$work/err"; echo "the program ended early"; exit 1; }
    sleep 0.1
  done
  [ -n "$windows" ] || { echo "no window came up"; exit 1; }
  local class icon checked=0
  for window in $windows; do
    # A window made and dropped again while the program starts is gone by now: passed over.
    class=$(xprop -id "$window" WM_CLASS 2>/dev/null) || continue
    [ "$class" = "WM_CLASS(STRING) = \"$expected\", \"$expected\"" ] ||
      { echo "window $window: $class, expected $expected"; exit 1; }
    icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -m1 -o 'Icon ([0-9]* x [0-9]*)' || true)
    [ "$icon" = "Icon ($size x $size)" ] || { echo "window $window: icon '$icon', expected $size x $size"; exit 1; }
    echo "window $window: $class, $icon"
    checked=$((checked + 1))
  done
  [ "$checked" -gt 0 ] || { echo "no window stayed"; exit 1; }
  kill -TERM "$launcher_pid"
  wait "$launcher_pid" || true
  launcher_pid=""
}
for folder in "$work/launcher" "$work/game"; do
  echo "$(basename "$folder"):"
  run "$folder" dragon-client 128 LAUNCHER_CLIENT_NAME=dragon-client LAUNCHER_CLIENT_ICON="$work/operator.png"
  run "$folder" Launcher 32
  # A name that is no package name, or an icon that is not there, leaves the program's own.
  run "$folder" Launcher 32 "LAUNCHER_CLIENT_NAME=two words" LAUNCHER_CLIENT_ICON="$work/missing.png"
done
echo "client name ok"
