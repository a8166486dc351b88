#!/usr/bin/env bash
# The portable bundle's install.sh, run from folders whose paths hold what shells and desktop
# entries treat specially: each entry it writes validates, and GLib (the desktops' own reader of
# entries) loads it and starts run.sh from that very folder.
# usage: install_entry.sh SOURCE-DIR
set -euo pipefail
source=$1
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
folders=(
  "plain"
  "with spaces"
  "salt & pepper"
  "100% done"
  "50%% and %u %f %k"
  'say "hi"'
  "it's"
  'cost $HOME `id`'
  'back\slash'
  'all of it: & % "x" '"'"'y'"'"' $z `w` \n ; # ~'
  "龙域传说 1.0"
)
for name in "${folders[@]}"; do
  folder=$work/games/$name
  mkdir -p "$folder"
  cp "$source/packaging/install-entry.sh" "$folder/install.sh"
  # run.sh as the bundle's: it hands the path it was started by to the test through a pipe.
  printf '#!/bin/sh\nprintf "%%s" "$0" >"%s/started"\n' "$work" >"$folder/run.sh"
  chmod 755 "$folder/install.sh" "$folder/run.sh"
  data=$work/data
  rm -rf "$data" "$work/started"
  mkfifo "$work/started"
  XDG_DATA_HOME=$data "$folder/install.sh" >/dev/null
  entry=$data/applications/net.launcher_client.demo_game.desktop
  problem=""
  if ! desktop-file-validate "$entry" >"$work/validate" 2>&1; then
    problem="desktop-file-validate: $(cat "$work/validate")"
  elif ! gio launch "$entry" >"$work/launch" 2>&1; then
    problem="gio launch: $(cat "$work/launch")"
  else
    started=$(timeout 10 cat "$work/started" || true)
    [ "$started" = "$folder/run.sh" ] || problem="started '$started'"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL [$name]: $problem"
    grep '^Exec=' "$entry" || true
    failures=$((failures + 1))
  else
    echo "ok   [$name]"
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures of ${#folders[@]} folders failed"; exit 1; }
