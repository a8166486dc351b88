#!/usr/bin/env bash
# Checks the house format, builds everything with warnings as errors and runs every test tier
# (unit, headless, gui, desktop, e2e, wayland, package); then the core and its unit tests once
# more under ThreadSanitizer with the concurrency stress tests (scripts/tsan.sh; LAUNCHER_TSAN=0
# leaves that out), and the unit and headless tiers under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/asan.sh; LAUNCHER_ASAN=0 leaves that out). GUI tiers run
# under Xvfb when there is no display; the desktop tier starts a display of its own with a window
# manager and a tray, the wayland tier a headless Wayland compositor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Every C++ source in the house format (scripts/format.sh applies it).
scripts/format.sh --check
BUILD=${BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_WERROR=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j2
# The layers link downwards only, and no test links a layer above the one it tests.
python3 scripts/layers.py "$BUILD"
. scripts/webengine-env.sh
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    ctest --test-dir "$BUILD" --output-on-failure -j2 "$@" || status=$?
else
  ctest --test-dir "$BUILD" --output-on-failure -j2 "$@" || status=$?
fi
tiers_status=$status
if [ "${LAUNCHER_TSAN:-1}" != 0 ]; then
  scripts/tsan.sh || status=1
fi
if [ "${LAUNCHER_ASAN:-1}" != 0 ]; then
  started=$(date +%s)
  scripts/asan.sh || status=1
  echo "sanitizer tier (ASan+UBSan) took $(( $(date +%s) - started )) s"
fi
# The test tiers' failed checks once more at the end, where a shortened log still shows them.
if [ "$tiers_status" != 0 ]; then
  echo "== failed checks in the test tiers:"
  grep -h -A2 -E '^FAIL!|^FAIL: |\[  FAILED  \] [A-Za-z]|^Test timeout' \
    "$BUILD"/Testing/Temporary/LastTest*.log | tail -80 || true
fi
exit $status
