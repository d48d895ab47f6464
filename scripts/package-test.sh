#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package from a clean copy of the sources, checked as a packager and a player would:
# dpkg-buildpackage -us -uc -b; lintian without errors; the desktop entry and the AppStream file
# validated; installed with `apt-get install ./brewquake_*.deb` (as root, on this machine);
# then `brewquake` started twice under Xvfb by an unprivileged user (nobody, with a home of its
# own) from its read-only system folder: the first run creates the high score and settings in
# that user's ~/.local/share/brewquake and saves them when asked to quit (SIGTERM, as a window
# close); the second reads them back from there. The package is purged again at the end unless it
# was installed before. Run by `make package-test`; WORK=DIR keeps the work folder.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
user=nobody
group=$(id -gn "$user")
version=$(sed -n '1s/^brewquake (\([^)]*\)).*/\1/p' "$here/debian/changelog")
keep=${WORK:+yes}
work=${WORK:-$(mktemp -d /tmp/brewquake-package.XXXXXX)}
mkdir -p "$work"
chmod 755 "$work"  # the player must reach its home inside
xvfb=""
purge=""

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$purge" ] && apt-get purge -y -q brewquake >/dev/null 2>&1
  [ -z "$keep" ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root (run it with sudo)"

step "a clean copy of the sources"
src="$work/brewquake-$version"
rm -rf "$src" && mkdir -p "$src"
if git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
  # Tracked and new files as they are now; nothing git ignores (build folders, outputs).
  git -C "$here" ls-files -z -co --exclude-standard |
    tar -C "$here" --null -T - --ignore-failed-read -cf - | tar -C "$src" -xf -
else
  tar -C "$here" --exclude='./build*' -cf - . | tar -C "$src" -xf -
fi

step "dpkg-buildpackage -us -uc -b"
start=$(date +%s)
(cd "$src" && dpkg-buildpackage -us -uc -b -j"${JOBS:-$(nproc)}") >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "the package did not build (log: $work/build.log)"; }
deb="$work/brewquake_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"
echo "built $(basename "$deb") in $(( $(date +%s) - start )) s"

step "lintian"
lintian_status=0
lintian --fail-on error --info "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian reports an error"

step "what the package holds"
contents="$work/contents"
dpkg-deb -x "$deb" "$contents"
for path in usr/lib/games/brewquake/bin/brewquake usr/share/games/brewquake/media/gfx/logo.png \
            usr/share/games/brewquake/media/icons/brewquake-64.png usr/share/games/brewquake/data/demo.bin \
            usr/share/applications/brewquake.desktop usr/share/metainfo/org.example.brewquake.metainfo.xml \
            usr/share/man/man6/brewquake.6.gz usr/share/doc/brewquake/copyright; do
  [ -f "$contents/$path" ] || fail "the package lacks /$path"
done
for size in 16 32 48 64 128 256; do
  python3 - "$contents/usr/share/icons/hicolor/${size}x${size}/apps/brewquake.png" "$size" <<'PY' ||
import struct, sys
try:
    with open(sys.argv[1], "rb") as f:
        head = f.read(24)
except OSError:
    sys.exit(1)
w, h = struct.unpack(">II", head[16:24])
sys.exit(0 if head[:8] == b"\x89PNG\r\n\x1a\n" and w == h == int(sys.argv[2]) else 1)
PY
    fail "the ${size} px icon is missing or of another size"
done
[ "$(readlink "$contents/usr/games/brewquake")" = "../lib/games/brewquake/bin/brewquake" ] ||
  fail "/usr/games/brewquake does not lead to the game folder"
desktop-file-validate "$contents/usr/share/applications/brewquake.desktop"
grep -qx 'Exec=brewquake' "$contents/usr/share/applications/brewquake.desktop" || fail "the desktop entry runs something else"
grep -qx 'Icon=brewquake' "$contents/usr/share/applications/brewquake.desktop" || fail "the desktop entry shows another icon"
# Offline: the screenshot and home page addresses are not fetched.
appstreamcli validate --no-net "$contents/usr/share/metainfo/org.example.brewquake.metainfo.xml"
echo "ok: layout, icons, desktop entry, AppStream file"

step "apt-get install ./$(basename "$deb")"
dpkg-query -W -f='${Status}' brewquake 2>/dev/null | grep -q "install ok installed" || purge=yes
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$deb")") >"$work/install.log" 2>&1 ||
  { tail -20 "$work/install.log"; fail "the package did not install"; }
[ -x /usr/games/brewquake ] && [ -f /usr/share/applications/brewquake.desktop ] || fail "the installed files are not there"
echo "ok: installed; the desktop entry is /usr/share/applications/brewquake.desktop"

step "two runs as the user $user"
home="$work/home"
rm -rf "$home" && mkdir -p "$home"
chown "$user:$group" "$home"
saves="$home/.local/share/brewquake"
display_fd="$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$display_fd" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$display_fd" ] && break; sleep 0.1; done
[ -s "$display_fd" ] || fail "Xvfb did not start"
display=":$(head -n1 "$display_fd")"

# The size of the game's window on the display, empty while there is none.
game_window() {
  DISPLAY="$display" xwininfo -root -tree | sed -n 's/.*"Brewquake": (.*)  *\([0-9]*x[0-9]*\)+.*/\1/p' | head -n1
}

# One run of the installed game as the user: started as a player starts it, asked to quit a
# moment after its window has appeared, as a window close does. Its output goes to
# $work/run-N.txt (written out at the end: standard output to a file is buffered).
run_game() {
  local n=$1 command=$2 out="$work/run-$1.txt"
  setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    "$command" >"$out" 2>&1 &
  local pid=$! waited=0
  until [ -n "$(game_window)" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$out"; fail "run $n ended before its window appeared"; }
    [ $waited -lt 300 ] || { kill -KILL "$pid"; cat "$out"; fail "run $n showed no window within 30 s"; }
    sleep 0.1; waited=$((waited + 1))
  done
  # The saved settings are applied once the data files are read, just after the window opens.
  sleep 2
  window_size=$(game_window)
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ $status -eq 0 ] || { cat "$out"; fail "run $n exited with $status"; }
  echo "run $n: exit 0, window ${window_size:-?}"
}
has_line() { grep -qxF "$2" "$work/run-$1.txt" || { cat "$work/run-$1.txt"; fail "run $1 lacks the line: $2"; }; }
has_lines() { local n=$1; shift; for line in "$@"; do has_line "$n" "$line"; done; }

# The first run through the command on PATH, as the desktop entry starts it.
run_game 1 brewquake
has_lines 1 "Saving the high score and settings in $saves: the game folder's data cannot take them" \
  "** All files OK." "New file (score.bin) created!" "Reading file demo.bin" "New file (config.bin) created!" \
  "Starting the game..." "Writing file score.bin" "Writing file config.bin" "Shutting down the game..."
[ "$(stat -c %s "$saves/score.bin")" = 12 ] && [ "$(stat -c %s "$saves/config.bin")" = 5 ] ||
  fail "the saves in $saves are not whole"
[ "$(stat -c %U "$saves/score.bin")" = "$user" ] || fail "the saves do not belong to $user"
[ "$(ls /usr/share/games/brewquake/data)" = demo.bin ] || fail "the game wrote into its system folder"

# A high score of 12345 (with its check word) and a window of scale 2 in the user's files, as an
# earlier game would have left them; the second run, through the full path of the launcher link,
# must read both from there and save the high score back unchanged.
check=$(grep -o 'SCORE_CHECK_MODULUS = [0-9]*' "$here/source/constants.h" | grep -o '[0-9]*$')
python3 - "$saves" "$check" <<'PY'
import struct, sys
folder, modulus = sys.argv[1], int(sys.argv[2])
with open(folder + "/score.bin", "wb") as f:
    f.write(struct.pack("<III", 12345, 12345 % modulus, 0))
with open(folder + "/config.bin", "wb") as f:
    f.write(bytes([0, 0, 0, 0, 2]))
PY
run_game 2 /usr/games/brewquake
has_lines 2 "Saving the high score and settings in $saves: the game folder's data cannot take them" \
  "Reading file score.bin" "Reading file config.bin" "Starting the game..." "Writing file score.bin"
[ "$window_size" = "512x384" ] || fail "run 2 did not apply the saved window size (window $window_size)"
python3 - "$saves" "$check" <<'PY' || fail "the high score read back was not saved back"
import struct, sys
folder, modulus = sys.argv[1], int(sys.argv[2])
with open(folder + "/score.bin", "rb") as f:
    words = struct.unpack("<III", f.read())
sys.exit(0 if words == (12345, 12345 % modulus, 0) else 1)
PY
echo "ok: both runs as $user, saves kept in $saves"

step "package test passed"
