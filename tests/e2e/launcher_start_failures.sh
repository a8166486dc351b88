#!/usr/bin/env bash
# What the program says when its windows cannot come up, one case a row: exit code 1 and one
# line on standard error naming the real cause (never "no display" for something else).
# usage: launcher_start_failures.sh LAUNCHER NO-GL-DRIVER-FOLDER
set -euo pipefail
launcher=$(realpath "$1") no_gl=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_display.sh"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
work=$(mktemp -d)
trap 'stop_private_display; rm -rf "$work"' EXIT
start_private_display "$work"
display=$DISPLAY
cd "$work"
failures=0
# case NAME EXPECTED-LINE-PATTERN ENV...
case_() {
  local name=$1 pattern=$2 code=0
  shift 2
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 60 "$launcher" >"$work/out" 2>"$work/err" || code=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$code" -eq 1 ] && [ "$lines" -eq 1 ] && grep -qE "$pattern" "$work/err"; then
    echo "ok   [$name] $(cat "$work/err")"
  else
    echo "FAIL [$name] exit $code, $lines lines:"
    cat "$work/err"
    failures=$((failures + 1))
  fi
}
case_ "no display" '^Launcher: no display to open the windows on' -u DISPLAY
case_ "unreachable display" '^Launcher: no display to open the windows on' DISPLAY=:9999
case_ "unknown platform" '^Launcher: cannot go on: .*platform plugin' QT_QPA_PLATFORM=nosuchplatform DISPLAY="$display"
case_ "no GLX driver" \
  "^Launcher: no OpenGL for the display: an OpenGL driver \(Mesa's libGLX_mesa.so.0 or the graphics card's\) is missing; install Mesa \(libgl1-mesa-dri and libglx-mesa0" \
  LD_LIBRARY_PATH="$no_gl" DISPLAY="$display"
case_ "GL integration off" '^Launcher: no OpenGL for the display: QT_XCB_GL_INTEGRATION=none turns it off' \
  QT_XCB_GL_INTEGRATION=none DISPLAY="$display"
[ "$failures" -eq 0 ] || { echo "$failures cases failed"; exit 1; }
