#!/usr/bin/env bash
# The package tier (opt-in, not in CI): what an operator ships, tried as a new user would.
#   1. Builds the program (release, hardened) and its package, starts the demo site, makes the
#      demo operator's config.zip for it and, with bundle.sh, the operator's .deb and the portable
#      bundle.
#   2. lintian (neither errors nor warnings), desktop-file-validate and appstreamcli validate
#      --pedantic on what was made.
#   3. A clean Debian 12 root (debootstrap --variant=minbase, cached in work/package-test/):
#      apt-get installs the operator's .deb, that one file, with what it pulls; a normal user
#      starts the menu entry's command; the launcher shows its login page (its pixels on a
#      screenshot), a click on a server opens the game window, whose page loads from the demo
#      site, whose pixels show on screen, whose WM_CLASS is the operator's package name, as the
#      entry's StartupWMClass says, and whose icon is the operator's.
#   4. Another clean root with neither Qt nor OpenGL drivers: the portable bundle unpacked by a
#      normal user says in one line that OpenGL (Mesa) is missing; with Mesa installed and the CA
#      store moved to Fedora's place, it shows the game window (WM_CLASS the operator's) and its
#      first-start report over HTTPS to a local server trusted only through that store leaves
#      the server's (gzip-sent) reply text in its marker.
# The X server runs on this machine, outside the roots: a root holds only what a player's
# machine would (an X server would pull Mesa in). Needs root (chroot, mounts) and the network to
# the Debian archive for debootstrap and apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${1:-build-package}
cache=$source/work/package-test
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "package-test.sh: needs root (debootstrap, chroot)" >&2; exit 2; }
started=$(date +%s)
step() { echo "== $(( $(date +%s) - started ))s: $*"; }

scripts/deps.sh
step "build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_BUILD_TESTS=OFF \
  -DLAUNCHER_BUILD_BENCH=OFF ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$build" --target Launcher demo_site demo_package launcher_icons
(cd "$build" && cpack -G DEB >/dev/null)
version=$("$build/Launcher" --version | awk '{ print $2 }')
launcher_deb=$build/launcher_${version}_amd64.deb
[ -f "$launcher_deb" ] || { echo "no $launcher_deb"; exit 1; }

work=$(mktemp -d /tmp/package-test.XXXXXX)
chmod 755 "$work"
site_pid="" tls_pid="" mounts=()
cleanup() {
  if [ -n "${game_pid:-}" ]; then kill -KILL "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  [ -z "$tls_pid" ] || kill "$tls_pid" 2>/dev/null || true
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; fi
  # Never delete through a mount that is still there (the roots hold the machine's /dev).
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    echo "package-test.sh: $work still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

# The demo site on the host; the roots share the host's network, so 127.0.0.1 reaches it.
. tests/demo_site.sh
start_demo_site "$work" "$build/demo/demo_site"
# The operator's package as players get it: the login page first.
"$build/demo/demo_package" --site "$base" --out "$work/config.zip" --set firstUrl= >/dev/null
step "operator's package and portable bundle"
scripts/bundle.sh --package "$work/config.zip" --program "$build/Launcher" --out "$work/dist" \
  --name dragon-client --title "龙域传说" --id com.example.dragon --version 1.0 \
  --maintainer "Dragon Games <games@example.com>" \
  --icon "$build/packaging/icons/256x256/apps/net.launcher_client.launcher.png"
operator_deb=$(ls "$work"/dist/dragon-client_1.0_*.deb)

step "lintian, desktop-file-validate, appstreamcli"
for deb in "$launcher_deb" "$operator_deb"; do
  lintian --tag-display-limit 0 --fail-on none "$deb" | tee "$work/lintian"
  ! grep -qE '^(E|W):' "$work/lintian" || { echo "lintian errors or warnings in $deb"; exit 1; }
  dpkg-deb -x "$deb" "$work/x"
done
for entry in "$work"/x/usr/share/applications/*.desktop; do desktop-file-validate "$entry"; done
for info in "$work"/x/usr/share/metainfo/*.xml; do appstreamcli validate --pedantic --no-net "$info"; done

# A clean Debian 12 root, made once and kept.
mkdir -p "$cache/apt-archives/partial"
if [ ! -f "$cache/bookworm-minbase.tar" ]; then
  step "debootstrap (first run only)"
  debootstrap --variant=minbase bookworm "$work/bootstrap" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -30 "$work/debootstrap.log"; exit 1; }
  tar -C "$work/bootstrap" -cf "$cache/bookworm-minbase.tar.tmp" .
  mv "$cache/bookworm-minbase.tar.tmp" "$cache/bookworm-minbase.tar"
  rm -rf "$work/bootstrap"
fi

# new_root DIR: a fresh copy of the clean root, with what a chroot needs mounted and a user.
new_root() {
  local root=$1
  mkdir -p "$root"
  tar -C "$root" -xf "$cache/bookworm-minbase.tar"
  for m in proc dev sys; do mkdir -p "$root/$m"; done
  mount -t proc proc "$root/proc"; mounts+=("$root/proc")
  # With its own mounts: /dev/shm (shared memory of the browser's processes) and /dev/pts.
  mount --rbind /dev "$root/dev"; mounts+=("$root/dev")
  mount --make-rslave "$root/dev"
  mount --bind /sys "$root/sys"; mounts+=("$root/sys")
  mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"; mounts+=("$root/var/cache/apt/archives")
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
  chroot "$root" useradd -m -u 1000 -s /bin/sh player
  install -d -m 1777 "$root/tmp/.X11-unix"
  # The X server runs on this machine; its sockets reach into the root.
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"; mounts+=("$root/tmp/.X11-unix")
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}
# install_in ROOT PACKAGES...: apt-get install as a player's administrator would.
install_in() {
  local root=$1
  shift
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log"; exit 1; }
}
. tests/private_display.sh
game_pid=""
stop_game() {
  [ -n "$game_pid" ] || return 0
  kill -TERM "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
# start_game ROOT DIR COMMAND...: COMMAND in DIR as the player, on this machine's private display.
start_game() {
  local root=$1 dir=$2
  shift 2
  chroot --userspec=1000:1000 "$root" env -i HOME=/home/player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    QTWEBENGINE_DISABLE_SANDBOX=1 sh -c 'cd "$1" && shift && exec "$@"' sh "$dir" "$@" \
    >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
}
# pixels_of COLOUR [TOLERANCE]: pixels of a colour (within 6 % or TOLERANCE) on the screen:
# "COUNT X Y", X Y the middle of the first area they cover.
pixels_of() {
  import -window root "$work/shot.png" 2>/dev/null || { echo "0 0 0"; return; }
  convert "$work/shot.png" -fuzz "${2:-6%}" -fill black +opaque "$1" -fill white -opaque "$1" \
    -colorspace gray "$work/mask.png" 2>/dev/null || { echo "0 0 0"; return; }
  local count centre
  count=$(convert "$work/mask.png" -precision 12 -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0)
  if [ "${count:-0}" -eq 0 ]; then echo "0 0 0"; return; fi
  centre=$(convert "$work/mask.png" -define connected-components:verbose=true \
             -connected-components 8 null: 2>/dev/null |
           awk '$NF ~ /gray\(255\)|#FFFFFF|white/ { split($3, c, ","); printf "%d %d", c[1], c[2]; exit }')
  echo "$count ${centre:-0 0}"
}
# game_window: the id of a top-level window of the game's size (it fills the work area).
game_window() {
  xwininfo -root -children 2>/dev/null |
    awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, s, /[x+-]/);
           if (s[1] >= 1000 && s[2] >= 700) { print $1; exit } } }'
}
game_loads() { grep -c '"path":"/play/game"' "$work/site.log" 2>/dev/null || true; }
# gave_up WHY: ends the run, keeping the last screenshot in the cache folder.
gave_up() {
  echo "$1"
  if cp "$work/shot.png" "$cache/failure.png" 2>/dev/null; then echo "screenshot: $cache/failure.png"; fi
  tail -20 "$work/game.err"
  exit 1
}
# until_game ROOT: waits (up to 3 min) for the game window to show the game page loaded from the
# demo site, then checks the window's class and the page's pixels on screen.
until_game() {
  local loads_before=$1 window="" count
  for _ in $(seq 1 900); do
    kill -0 "$game_pid" 2>/dev/null || gave_up "the game ended early"
    window=$(game_window)
    [ -n "$window" ] && [ "$(game_loads)" -gt "$loads_before" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || gave_up "no game window came up"
  [ "$(game_loads)" -gt "$loads_before" ] || gave_up "the game page did not load"
  local class
  class=$(xprop -id "$window" WM_CLASS)
  echo "game window $window: $class"
  [ "$class" = 'WM_CLASS(STRING) = "dragon-client", "dragon-client"' ] ||
    gave_up "the game window's class is not the operator's package name"
  # The operator's icon (256 pixels a side here, shown at 128; the program's own is 32).
  local icon
  icon=$(xprop -id "$window" _NET_WM_ICON | grep -m1 -o 'Icon ([0-9]* x [0-9]*)' || true)
  echo "game window's icon: $icon"
  [ "$icon" = "Icon (128 x 128)" ] || gave_up "the game window's icon is not the operator's"
  # The game page's message log (#16070c, told from the empty screen's black by a tolerance of
  # 2 %) fills a large part of the window once drawn.
  for _ in $(seq 1 300); do
    read -r count _ _ <<<"$(pixels_of '#16070c' 2%)"
    [ "${count:-0}" -gt 20000 ] && break
    sleep 0.2
  done
  [ "${count:-0}" -gt 20000 ] || gave_up "the game page's pixels never showed ($count)"
  echo "game page on screen: $count pixels of its log"
}

step "installed: apt-get install the operator's package, that one file, in a clean root"
new_root "$work/installed"
cp "$operator_deb" "$work/installed/tmp/"
install_in "$work/installed" "./tmp/$(basename "$operator_deb")"
! chroot "$work/installed" dpkg -s launcher >/dev/null 2>&1 || { echo "the program's own package came along"; exit 1; }
entry=$work/installed/usr/share/applications/com.example.dragon.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[ "$(sed -n 's/^StartupWMClass=//p' "$entry")" = dragon-client ] || { echo "no StartupWMClass"; exit 1; }
step "installed: the menu entry's command ($command) as a normal user"
start_private_display "$work"
loads=$(game_loads)
start_game "$work/installed" /home/player $command
seen=""
for _ in $(seq 1 900); do
  kill -0 "$game_pid" 2>/dev/null || gave_up "the program ended before its login page showed"
  read -r lamps lx ly <<<"$(pixels_of '#5fe07a')"
  read -r qq _ _ <<<"$(pixels_of '#1f5fa8')"
  if [ "${lamps:-0}" -gt 40 ] && [ "${qq:-0}" -gt 200 ]; then seen="$lx $ly"; break; fi
  sleep 0.2
done
[ -n "$seen" ] || gave_up "the launcher's login page never showed"
echo "launcher with its login page on screen: $lamps lamp pixels, $qq button pixels"
read -r x y <<<"$seen"
for _ in $(seq 1 50); do
  xdotool mousemove "$x" "$y" click 1 2>/dev/null || true
  [ -n "$(game_window)" ] && break
  sleep 0.5
done
until_game "$loads"
stop_game
stop_private_display
[ -z "$(ls "$work/installed/usr/bin" | grep -x flag.txt)" ] || { echo "a marker was written into /usr"; exit 1; }
ls "$work"/installed/home/player/.local/state/Launcher/flag-*.txt >/dev/null ||
  { echo "the install was not counted in the player's state folder"; exit 1; }

step "portable: a clean root with neither Qt nor OpenGL drivers"
new_root "$work/portable"
# What any desktop has beside its X server (keyboard layouts, the font set-up), a CJK font and the
# CA store; no OpenGL driver yet.
install_in "$work/portable" xkb-data fontconfig fonts-noto-cjk ca-certificates
if chroot "$work/portable" dpkg -l | grep -qE 'libqt6|libglx-mesa0|libgl1-mesa-dri'; then
  echo "the clean root has Qt or Mesa"; exit 1
fi
cp "$work/dist/dragon-client.tar.gz" "$work/portable/home/player/"
chroot --userspec=1000:1000 "$work/portable" tar -C /home/player -xzf /home/player/dragon-client.tar.gz
start_private_display "$work"
start_game "$work/portable" /home/player/dragon-client ./run.sh
code=0
wait "$game_pid" || code=$?
game_pid=""
stop_private_display
cat "$work/game.err"
[ "$code" -eq 1 ] || { echo "without OpenGL the bundle ended with $code"; exit 1; }
[ "$(wc -l <"$work/game.err")" -eq 1 ] && grep -q 'no OpenGL for the display: .* install Mesa' "$work/game.err" ||
  { echo "without OpenGL the bundle does not say so in one line"; exit 1; }

step "portable: with Mesa, the CA store where Fedora keeps it, a first-start report over HTTPS"
install_in "$work/portable" libgl1-mesa-dri libglx-mesa0 libegl-mesa0
tls=$work/tls
mkdir -p "$tls"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tls/ca.key" -out "$tls/ca.crt" -days 2 \
  -subj /CN=package-test-ca 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout "$tls/server.key" -out "$tls/server.csr" \
  -subj /CN=127.0.0.1 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >"$tls/ext"
openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
  -out "$tls/server.crt" -days 2 -extfile "$tls/ext" 2>/dev/null
store=$work/portable/etc/pki/tls/certs
mkdir -p "$store"
cat "$work/portable/etc/ssl/certs/ca-certificates.crt" "$tls/ca.crt" >"$store/ca-bundle.crt"
rm -rf "$work/portable/etc/ssl/certs" "$work/portable/etc/ssl/cert.pem"
# The counting server answers with its text gzip-encoded when asked.
cat >"$tls/server.py" <<'EOF'
import gzip, http.server, ssl, sys
class Count(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = ("counted " + self.path).encode()
        packed = "gzip" in self.headers.get("Accept-Encoding", "")
        if packed:
            body = gzip.compress(body)
        self.send_response(200)
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Count)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
EOF
python3 "$tls/server.py" "$tls/server.crt" "$tls/server.key" >"$tls/port" &
tls_pid=$!
for _ in $(seq 1 100); do [ -s "$tls/port" ] && break; sleep 0.1; done
tls_port=$(cat "$tls/port")
[ -n "$tls_port" ] || { echo "the HTTPS counting server did not start"; exit 1; }
"$build/demo/demo_package" --site "$base" --out "$work/portable/home/player/dragon-client/config.zip" \
  --set "firstUrl=$base/game/enter?serverid=12&skey=1012&uid=package" \
  --set "macCountApiUrl=https://127.0.0.1:$tls_port/count?mac=%s" >/dev/null
start_private_display "$work"
loads=$(game_loads)
start_game "$work/portable" /home/player/dragon-client ./run.sh
until_game "$loads"
stop_game
stop_private_display
kill "$tls_pid" 2>/dev/null || true
marker=$work/portable/home/player/dragon-client/flag.txt
echo "marker: $(cat "$marker" 2>/dev/null)"
grep -qE '^counted /count\?mac=([0-9A-F]{2}:){5}[0-9A-F]{2}$' "$marker" ||
  { echo "the marker does not hold the counting server's reply"; grep -i https "$work/game.err"; exit 1; }
chroot --userspec=1000:1000 "$work/portable" env -i HOME=/home/player /home/player/dragon-client/install.sh
step "done: bundle $(du -sh "$work/dist/dragon-client" | cut -f1), archive $(du -h "$work/dist/dragon-client.tar.gz" | cut -f1)"
echo "package tier passed in $(( $(date +%s) - started )) s"
