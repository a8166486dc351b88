#!/usr/bin/env bash
# Makes what an operator ships, from their config.zip and the program built for it:
#   OUT/NAME_VERSION_ARCH.deb  the operator's Debian package, the one file a player installs: the
#                              program in /usr/lib/NAME, the package in /usr/share/NAME, the
#                              command NAME that starts the program there, a menu entry and icon
#                              under the operator's id; it depends only on the distribution's
#                              packages (the libraries the program links, computed by
#                              dpkg-shlibdeps, Qt's platform plugins and a CJK font)
#   OUT/NAME/, OUT/NAME.tar.gz the portable bundle for players without root or on another
#                              distribution: the program with the Qt and other libraries it
#                              loads, run.sh, and install.sh (menu entry for the user, no sudo)
# The package is checked first with the program that is shipped (`Launcher --check`); a package
# with errors is refused unless --force.
#
# usage: scripts/bundle.sh --package CONFIG.ZIP --program PATH/TO/Launcher --out DIR
#                          [--name NAME] [--title TEXT] [--id REVERSE.DNS.ID] [--icon PNG]
#                          [--version VERSION] [--maintainer "NAME <MAIL>"]
#                          [--no-deb] [--no-portable] [--force]
#   --name        package, command and folder name: lower-case letters, digits, '.', '+', '-'
#                 (default game)
#   --title       the game's name in the menu (default NAME)
#   --id          the operator's reverse-DNS id of the menu entry and icon (com.example.dragon);
#                 without it a placeholder id is used, fit for a demonstration only
#   --icon        square PNG icon (default: the program's own); also the running windows' icon
# The running windows carry NAME as their window class (X11) and app id (Wayland), so desktops
# show the operator's name and icon for them and group them with the menu entry.
#   --version     the operator's package version (default: the program's)
#   --maintainer  the operator's package's maintainer (default: a placeholder)
set -euo pipefail

package="" out="" name="game" title="" program="" icon="" id="" version="" maintainer=""
make_deb=1 make_portable=1 force=0
while [ $# -gt 0 ]; do
  case "$1" in
    --package) package=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --title) title=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --icon) icon=$2; shift 2 ;;
    --id) id=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --maintainer) maintainer=$2; shift 2 ;;
    --no-deb) make_deb=0; shift ;;
    --no-portable) make_portable=0; shift ;;
    --force) force=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "bundle.sh: unknown argument $1 (see scripts/bundle.sh --help)" >&2; exit 2 ;;
  esac
done
fail() { echo "bundle.sh: $*" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
[ -n "$package" ] && [ -f "$package" ] || fail "--package must name the operator's config.zip"
[ -n "$program" ] && [ -x "$program" ] || fail "--program must name the built Launcher"
[ -n "$out" ] || fail "--out is required"
[[ "$name" =~ ^[a-z0-9][a-z0-9.+-]+$ ]] ||
  fail "--name may hold lower-case letters, digits, '.', '+' and '-' (a Debian package name)"
title=${title:-$name}
case "$title" in *$'\n'*|*$'\r'*) fail "--title must be one line" ;; esac
if [ -z "$id" ]; then
  id="net.launcher_client.demo_${name//[.+-]/_}"
  echo "bundle.sh: no --id given: using the placeholder $id (give the operator's own for a real release)" >&2
fi
[[ "$id" =~ ^[a-z][a-z0-9_]*(\.[a-z0-9_]+){2,}$ ]] ||
  fail "--id must be a lower-case reverse-DNS name such as com.example.dragon"
program_version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version | awk '{ print $2; exit }')
[ -n "$program_version" ] || fail "$program --version names no version"
version=${version:-$program_version}
[[ "$version" =~ ^[0-9][A-Za-z0-9.+~-]*$ ]] || fail "--version $version is no Debian version"
if [ -z "$maintainer" ]; then
  maintainer="$title operator <operator@launcher.invalid>"
  echo "bundle.sh: no --maintainer given: using \"$maintainer\"" >&2
fi

# The program that is shipped decides whether the package is fit to ship; a checker that does
# not run is a failure, never a pass.
mkdir -p "$out"
check_log=$(mktemp)
trap 'rm -f "$check_log"' EXIT
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --check "$package" >"$check_log" 2>&1
check=$?
set -e
case $check in
  0) ;;
  1)
    grep -E '^  (error|warning):' "$check_log" >&2 || true
    if [ "$force" -ne 1 ]; then
      echo "bundle.sh: the package has errors (see above); fix them or pass --force" >&2
      exit 1
    fi
    echo "bundle.sh: bundling a package with errors (--force)" >&2 ;;
  *) cat "$check_log" >&2; echo "bundle.sh: $program --check could not run (exit $check)" >&2; exit 1 ;;
esac
grep -E '^  warning:' "$check_log" >&2 || true

# Desktop entry values: a backslash is written doubled.
entry_value() { printf '%s' "${1//\\/\\\\}"; }
# PNG width and height from its header.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}
icon=${icon:-$source_dir/src/app/resources/launcher.png}
read -r icon_w icon_h < <(png_size "$icon") || fail "--icon $icon is not a PNG"
[ "$icon_w" = "$icon_h" ] || fail "--icon must be square (it is ${icon_w}x${icon_h})"
stamp=${SOURCE_DATE_EPOCH:-$(date +%s)}

# ---------------------------------------------------------------- the operator's .deb
if [ "$make_deb" -eq 1 ]; then
  command -v dpkg-deb >/dev/null || fail "dpkg-deb is needed for the .deb (or pass --no-deb)"
  command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps (dpkg-dev) is needed for the .deb (or pass --no-deb)"
  arch=$(dpkg --print-architecture)
  root=$(mktemp -d)
  trap 'rm -f "$check_log"; rm -rf "$root"' EXIT
  install -d -m 755 "$root/DEBIAN" "$root/usr/games" "$root/usr/lib/$name" "$root/usr/share/$name" \
    "$root/usr/share/applications" "$root/usr/share/metainfo" "$root/usr/share/doc/$name" \
    "$root/usr/share/man/man6" "$root/usr/share/icons/hicolor/${icon_w}x${icon_w}/apps"
  # The program travels inside the operator's package: a player installs one file, and two
  # operators' clients never have to agree on one version of a shared program package.
  install -m 755 "$program" "$root/usr/lib/$name/Launcher"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/lib/$name/Launcher"
  install -m 644 "$package" "$root/usr/share/$name/config.zip"
  icon_path=/usr/share/icons/hicolor/${icon_w}x${icon_w}/apps/$id.png
  install -m 644 "$icon" "$root$icon_path"
  cat >"$root/usr/games/$name" <<EOF
#!/bin/sh
# Starts $title: the program runs the package of the folder it starts in, with the operator's
# name and icon on its windows.
cd /usr/share/$name || exit 1
LAUNCHER_CLIENT_NAME=$name LAUNCHER_CLIENT_ICON=$icon_path exec /usr/lib/$name/Launcher "\$@"
EOF
  chmod 755 "$root/usr/games/$name"
  {
    echo "[Desktop Entry]"
    echo "Type=Application"
    echo "Name=$(entry_value "$title")"
    echo "Comment=$(entry_value "Plays $title")"
    echo "Exec=$name"
    echo "Icon=$id"
    echo "Terminal=false"
    echo "Categories=Game;"
    echo "StartupNotify=true"
    echo "StartupWMClass=$name"
  } >"$root/usr/share/applications/$id.desktop"
  xml() { local t=${1//&/&amp;}; t=${t//</&lt;}; printf '%s' "${t//>/&gt;}"; }
  cat >"$root/usr/share/metainfo/$id.metainfo.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>$id</id>
  <metadata_license>CC0-1.0</metadata_license>
  <project_license>LicenseRef-proprietary</project_license>
  <name>$(xml "$title")</name>
  <summary>Plays $(xml "$title") in its own windows</summary>
  <description>
    <p>The game client of $(xml "$title"): the operator's login page and game in skinned windows.</p>
  </description>
  <launchable type="desktop-id">$id.desktop</launchable>
  <provides>
    <binary>$name</binary>
  </provides>
  <categories>
    <category>Game</category>
  </categories>
  <content_rating type="oars-1.1"/>
  <releases>
    <release version="$version" date="$(date -u -d "@$stamp" +%Y-%m-%d)"/>
  </releases>
</component>
EOF
  {
    cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: $name
Upstream-Contact: $maintainer

Files: *
Copyright: $(date -u -d "@$stamp" +%Y) $maintainer
License: LicenseRef-operator
 The game's package (settings and artwork) belongs to its operator, who
 distributes it with this package.

Files: usr/lib/$name/Launcher
Copyright: Launcher developers
License: Expat
EOF
    sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /'
  } >"$root/usr/share/doc/$name/copyright"
  {
    echo "$name ($version) unstable; urgency=medium"
    echo
    echo "  * Package of $title with Launcher $program_version."
    echo
    echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$stamp")"
  } | gzip -9n >"$root/usr/share/doc/$name/changelog.gz"
  {
    echo ".TH ${name^^} 6 \"$(date -u -d "@$stamp" +%Y-%m-%d)\" \"$name $version\" \"Games\""
    echo ".SH NAME"
    echo "$name \\- start $title"
    echo ".SH SYNOPSIS"
    echo ".B $name"
    echo ".SH DESCRIPTION"
    echo ".B $name"
    echo "starts the game client of $title: the launcher program in /usr/lib/$name"
    echo "with the operator's package in /usr/share/$name."
  } | gzip -9n >"$root/usr/share/man/man6/$name.6.gz"
  # The libraries the program links, as the distribution's packages that hold them.
  shlibs_dir=$(mktemp -d)
  mkdir "$shlibs_dir/debian"
  printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$shlibs_dir/debian/control"
  shlibs=$(cd "$shlibs_dir" && dpkg-shlibdeps -O --warnings=0 "$root/usr/lib/$name/Launcher" |
             sed -n 's/^shlibs:Depends=//p')
  rm -rf "$shlibs_dir"
  [ -n "$shlibs" ] || fail "dpkg-shlibdeps found no libraries for $program"
  installed=$(du -sk --exclude=DEBIAN "$root" | awk '{ print $1 }')
  # Qt loads the X11 and Wayland platform plugins at run time, no library link names them; the
  # program's messages are Chinese.
  cat >"$root/DEBIAN/control" <<EOF
Package: $name
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed
Depends: $shlibs, qt6-qpa-plugins, qt6-wayland, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei
Recommends: fcitx5-frontend-qt6, xdg-desktop-portal
Section: games
Priority: optional
Description: desktop client of the game $title
EOF
  echo "The game client of $title: the operator's package (settings and artwork, in" \
       "/usr/share/$name) with the launcher program that runs it, which shows the operator's" \
       "login page and then the game in skinned windows. Start it from the menu or with the" \
       "command $name." |
    fold -s -w 72 | sed 's/ *$//; s/^/ /' >>"$root/DEBIAN/control"
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  find "$root" -exec touch -h -d "@$stamp" {} +
  deb=$out/${name}_${version}_${arch}.deb
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "package: $deb"
fi

# ---------------------------------------------------------------- the portable bundle
if [ "$make_portable" -eq 1 ]; then
  command -v patchelf >/dev/null || fail "patchelf is needed for the portable bundle (or pass --no-portable)"
  qt_query() {
    local value=""
    value=$(qtpaths6 --query "$1" 2>/dev/null || true)
    printf '%s' "${value:-$2}"
  }
  plugins=$(qt_query QT_INSTALL_PLUGINS /usr/lib/x86_64-linux-gnu/qt6/plugins)
  libexecs=$(qt_query QT_INSTALL_LIBEXECS /usr/lib/qt6/libexec)
  data=$(qt_query QT_INSTALL_DATA /usr/share/qt6)
  translations=$(qt_query QT_INSTALL_TRANSLATIONS /usr/share/qt6/translations)
  [ -x "$libexecs/QtWebEngineProcess" ] || fail "no QtWebEngineProcess in $libexecs"

  folder=$out/$name
  rm -rf "$folder" "$out/$name.tar.gz"
  install -d "$folder/lib" "$folder/libexec" "$folder/plugins" "$folder/translations"
  install -m 644 "$package" "$folder/config.zip"
  install -m 755 "$program" "$folder/Launcher"
  install -m 755 "$libexecs/QtWebEngineProcess" "$folder/libexec/"
  # The plugins the program loads: windows on X11 with or without GL and on Wayland (its
  # shells and GL client), images, input methods, and TLS backends.
  for kind in platforms xcbglintegrations wayland-shell-integration \
              wayland-graphics-integration-client wayland-decoration-client imageformats \
              platforminputcontexts tls; do
    [ -d "$plugins/$kind" ] || continue
    install -d "$folder/plugins/$kind"
    cp -L "$plugins/$kind"/*.so "$folder/plugins/$kind/"
  done
  # Chinese input: the IBus and fcitx5 frontends must travel with the program, which cannot use
  # the machine's (they are built against its Qt).
  for im in ibus fcitx5; do
    [ -e "$folder/plugins/platforminputcontexts/lib${im}platforminputcontextplugin.so" ] ||
      fail "no $im input-method plugin in $plugins/platforminputcontexts (scripts/deps.sh installs it)"
  done
  # The offscreen and minimal platforms are for tests, the others for screens without a desktop.
  rm -f "$folder"/plugins/platforms/libq{offscreen,minimal,minimalegl,vnc,linuxfb,eglfs,vkkhrdisplay}*.so
  cp -rL "$data/resources" "$folder/resources"
  cp -rL "$translations/qtwebengine_locales" "$folder/translations/"

  # Every library these load but the C library's, which must be the machine's. The OpenGL
  # libraries carried are the vendor-neutral dispatchers: they load the machine's own drivers
  # when there are any, and the browser draws without them when there are none.
  system_lib() {
    case "$(basename "$1")" in
      ld-linux*|libc.so*|libm.so*|libpthread.so*|libdl.so*|librt.so*|libresolv.so*|libutil.so*) return 0 ;;
    esac
    return 1
  }
  mapfile -t binaries < <(find "$folder/Launcher" "$folder/libexec" "$folder/plugins" -type f \( -name '*.so' -o -perm -u+x \))
  for binary in "${binaries[@]}"; do
    ldd "$binary" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'
  done | sort -u | while read -r lib; do
    system_lib "$lib" || cp -L "$lib" "$folder/lib/"
  done
  # NSS loads its crypto modules by name from its own folder.
  for module in libsoftokn3.so libfreebl3.so libfreeblpriv3.so libnssckbi.so; do
    for dir in /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/nss; do
      [ -f "$dir/$module" ] && { cp -L "$dir/$module" "$folder/lib/"; break; }
    done
  done
  for lib in "$folder"/lib/*.so*; do
    ldd "$lib" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'
  done | sort -u | while read -r lib; do
    [ -e "$folder/lib/$(basename "$lib")" ] || system_lib "$lib" || cp -L "$lib" "$folder/lib/"
  done

  strip --strip-unneeded "$folder/Launcher"
  patchelf --set-rpath '$ORIGIN/lib' "$folder/Launcher"
  patchelf --set-rpath '$ORIGIN/../lib' "$folder/libexec/QtWebEngineProcess"
  for plugin in "$folder"/plugins/*/*.so; do patchelf --set-rpath '$ORIGIN/../../lib' "$plugin"; done
  for lib in "$folder"/lib/*.so*; do patchelf --set-rpath '$ORIGIN' "$lib" 2>/dev/null || true; done

  cat >"$folder/qt.conf" <<'EOF'
[Paths]
Prefix = .
Libraries = lib
LibraryExecutables = libexec
Plugins = plugins
Data = .
Translations = translations
EOF
  cp "$folder/qt.conf" "$folder/libexec/qt.conf"
  sed -i 's/^Prefix = \.$/Prefix = ../' "$folder/libexec/qt.conf"
  install -m 644 "$icon" "$folder/icon.png"

  cat >"$folder/run.sh" <<EOF
#!/bin/sh
# Starts the game in this folder, where config.zip lies, with the runtime carried here and the
# operator's name and icon on its windows.
here=\$(dirname "\$(readlink -f "\$0")")
cd "\$here" || exit 1
export QTWEBENGINEPROCESS_PATH="\$here/libexec/QtWebEngineProcess"
export QTWEBENGINE_RESOURCES_PATH="\$here/resources"
export QTWEBENGINE_LOCALES_PATH="\$here/translations/qtwebengine_locales"
export LAUNCHER_CLIENT_NAME=$name
export LAUNCHER_CLIENT_ICON="\$here/icon.png"
exec "\$here/Launcher" "\$@"
EOF
  chmod 755 "$folder/run.sh"
  # sh_quote TEXT: TEXT as one single-quoted word of a shell script.
  sh_quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
  TITLE_LINE="title=$(sh_quote "$title")" ID_LINE="id=$(sh_quote "$id")" NAME_LINE="name=$name" \
    awk '/^title=/ { print ENVIRON["TITLE_LINE"]; next }
         /^id=/ { print ENVIRON["ID_LINE"]; next }
         /^name=/ { print ENVIRON["NAME_LINE"]; next }
         { print }' "$source_dir/packaging/install-entry.sh" >"$folder/install.sh"
  chmod 755 "$folder/install.sh"
  cat >"$folder/README.txt" <<EOF
$title

Start the game with ./run.sh in this folder, or run ./install.sh once to add it to
your menu (no administrator rights needed).

This folder carries the program and the libraries it needs (Qt 6 with Qt WebEngine).
The machine needs a desktop, X11 or Wayland, with its OpenGL drivers: Mesa
(libgl1-mesa-dri and libglx-mesa0 on Debian and Ubuntu, mesa-dri-drivers on
Fedora, Mesa-dri on openSUSE, mesa on Arch and Alpine) or the graphics card's
own; without them ./run.sh says so and ends. It also needs a font with Chinese
characters, e.g. fonts-noto-cjk, fonts-wqy-microhei or fonts-wqy-zenhei; without
one, Chinese texts show as boxes.
EOF
  find "$folder" -exec touch -h -d "@$stamp" {} +
  tar -C "$out" --owner=0 --group=0 --numeric-owner -czf "$out/$name.tar.gz" "$name"
  echo "bundle: $folder ($(du -sh "$folder" | cut -f1), archive $(du -h "$out/$name.tar.gz" | cut -f1))"
fi
