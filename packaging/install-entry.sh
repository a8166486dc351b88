#!/bin/sh
# Adds the game to this user's menu, starting it from wherever this folder lies.
# No administrator rights are needed: the entry goes to ~/.local/share/applications.
set -e
title='Game'
id='net.launcher_client.demo_game'
name='game'
here=$(dirname "$(readlink -f "$0")")
apps=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$apps"
# A desktop entry's value doubles each backslash. An Exec argument is quoted before that, with
# its own escapes; a per cent sign is doubled. The command is /bin/sh with run.sh as its
# argument: desktops look the command itself up before expanding "%%", so a folder whose path
# holds a per cent sign must not be the command's own path.
value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
argument() { printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g; s/%/%%/g')"; }
{
  printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=$(value "$title")" \
    "Comment=$(value "Plays $title")" "Exec=/bin/sh $(value "$(argument "$here/run.sh")")" \
    "Path=$(value "$here")" "Terminal=false" "Categories=Game;" "StartupWMClass=$name"
  if [ -f "$here/icon.png" ]; then printf '%s\n' "Icon=$(value "$here/icon.png")"; fi
} >"$apps/$id.desktop"
printf 'added %s\n' "$apps/$id.desktop"
