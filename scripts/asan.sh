#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and runs
# the unit and headless tiers there (and the GUI tier with LAUNCHER_ASAN_GUI=1). Any sanitizer
# report fails the test that made it.
# usage: scripts/asan.sh [ctest arguments]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LAUNCHER_ASAN_BUILD:-$here/build-asan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
                                          -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_ASAN=ON \
  -DLAUNCHER_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2
export ASAN_OPTIONS=${ASAN_OPTIONS:-"check_initialization_order=1"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-"print_stacktrace=1 halt_on_error=1 suppressions=$here/tests/asan/ubsan.supp"}
. "$here/scripts/webengine-env.sh"
# No session bus. Without an address libdbus forks a helper to find one (autolaunch), and its
# child frees memory before its exec: the sanitizer's allocator has no fork handlers, so a lock
# another thread held at the fork is never released there, the child spins and the test waits
# for it until its time runs out. The tests run without a bus in the other tiers too.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$build/no-session-bus"
run() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" ctest --test-dir "$build" "$@"
  else
    ctest --test-dir "$build" "$@"
  fi
}
# Leaks are looked for in the unit tier; Qt keeps allocations for the life of a process that has
# a GUI application, which the headless tier would report.
status=0
ASAN_OPTIONS="$ASAN_OPTIONS detect_leaks=1" run --output-on-failure -j2 -L unit "$@" || status=$?
ASAN_OPTIONS="$ASAN_OPTIONS detect_leaks=0" run --output-on-failure -j2 -L headless "$@" || status=$?
# The GUI tier under the sanitizers is not clean yet: LAUNCHER_ASAN_GUI=1 runs it. The provenance
# suite's click after its frame flood and the input-method suite's chat page still fail there,
# and page waits written as QTRY_ around a script's answer outlast their bounds many times over
# (the bound counts only the pauses). The engine (libQt6WebEngineCore) frees some of its own
# objects through a base of another size, which the sized-delete check would report as ours, so
# that check is off in the GUI tier.
if [ "${LAUNCHER_ASAN_GUI:-0}" = 1 ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS detect_leaks=0 new_delete_type_mismatch=0" \
    run --output-on-failure -j2 -L gui "$@" || status=$?
fi
exit $status
