#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The whole game as a player gets it: installed with `cmake --install`, moved to another folder,
started from a third directory under a virtual X server, driven with real key presses and watched
through screenshots of the X screen and the sound stream the game sends to SDL's disk driver.

  run_e2e.py --build BUILD_DIR play   the logo, the title and its menu, play with walking and
                                      shooting, the pause and its two choices, the options menu
                                      with a new window size, QUIT; then the saved files, and the
                                      picture of play at dusk that brewquake-duskshot makes
  run_e2e.py --build BUILD_DIR idle   left alone: the logo, the intro, the title's idle time-out
                                      and the demo; then SIGTERM, which ends the game as
                                      its window's close would

Screens are recognised by colours of the game's own pictures (the built PNGs of media/gfx and
the menu colours of the game), read on the 256 x 192 logical screen. Exit code 0 when every
step passed, 1 on the first failure, 77 (a skip for ctest) when a tool the test needs is missing.
Standard library only; the tools are Xvfb, xdotool and ImageMagick's import.
"""
import argparse
import array
import math
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402

SKIP = 77
SCREEN_W, SCREEN_H = 256, 192
START_WINDOW = (768, 576)  # the window at scale 3, the default of a new config.bin
NIGHT = (39, 39, 54)       # the colour the screens clear to
TILE = (67, 67, 79)        # the title background, drawn only once the title's words have landed
MAGENTA = (255, 0, 255)    # the colour key of every sheet
# The menus' selector bars and the selected caption (the game's menu colours).
TITLE_BAR = (229, 28, 35)
PAUSE_BAR = (255, 122, 0)
SELECTED_TEXT = (255, 241, 118)
TITLE_BAR_BOX = (96, 119, 159, 127)  # the title menu's bar on PLAY, inclusive corners
SKIN = (240, 192, 150)     # the office worker's face and hands
BULLET_INK = (252, 214, 64)  # the palette's yellow, the shots' body
BANNER_INK = (216, 54, 50)   # the palette's red, the start banner's plate
# Rows of the play screen: the field above the score board, and the band the start banner crosses.
FIELD_BOTTOM = 160
BACKDROP_Y = 192  # the row of the play sheet where the two backdrops of the sky begin
BANNER_ROWS = (70, 90)
AUDIO_BYTES_PER_SECOND = 48000 * 2 * 2  # S16LE stereo at 48000 Hz
SILENT_RMS = 30
# The music plays well below full scale so that the effects sit above it: the opening seconds of
# the intro, title and play tracks measure about 1900, 2200 and 2500 (play with its shots and
# pops); half of the quietest still tells music from a silent or nearly silent stream.
MUSIC_RMS = 1000
CMAKE = "cmake"  # the one that made the build, when given with --cmake
KEY_HOLD = 0.1   # long enough for several 15 ms ticks to see the key down
KEY_GAP = 0.15
INTRO_FIRST_LINE_SECONDS = 6.5
WINDOW_SECONDS = 20  # from the start to the game's window


class Failure(Exception):
    pass


class Log:
    def __init__(self):
        self.begin = time.monotonic()

    def __call__(self, what, *args):
        print("[%6.1fs] %s" % (time.monotonic() - self.begin, what % args if args else what), flush=True)


log = Log()


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw).stdout


# ---- the X server -------------------------------------------------------------------------------

class XServer:
    """Xvfb on a display number it picks itself (-displayfd), so parallel runs never collide."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([r], [], [], left)[0]:
                self.stop()
                raise Failure("Xvfb did not report a display within 15 s")
            chunk = os.read(r, 16)
            if not chunk:
                self.stop()
                raise Failure("Xvfb ended before it reported a display")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


# ---- the game -----------------------------------------------------------------------------------

class Game:
    """The game started as a player starts it; `exe` is its path, or the command that runs it (the
    Windows build's under wine), and `extra_env` what that command needs besides."""

    def __init__(self, x, exe, cwd, audio, artifacts, extra_env=None):
        self.x = x
        self.audio = audio
        self.artifacts = artifacts
        self.stdout_path = os.path.join(artifacts, os.path.basename(audio) + ".stdout")
        env = x.env()
        # As a player starts it: the real X video driver and whatever renderer it offers.
        for name in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
            env.pop(name, None)
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        env.update(extra_env or {})
        self.out = open(self.stdout_path, "w")
        self.proc = subprocess.Popen(exe if isinstance(exe, list) else [exe], cwd=cwd, env=env, stdout=self.out, stderr=subprocess.DEVNULL,
                                     stdin=subprocess.DEVNULL)
        self.window = self._find_window()
        self.focus()

    def xdo(self, *args):
        return run(["xdotool"] + [str(a) for a in args], env=self.x.env())

    def _find_window(self):
        deadline = time.monotonic() + WINDOW_SECONDS
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise Failure("the game ended with %d before its window appeared" % self.proc.returncode)
            try:
                ids = self.xdo("search", "--onlyvisible", "--name", "^Brewquake$").split()
            except subprocess.CalledProcessError:
                ids = []
            for wid in ids:
                if self.geometry(wid)[2:] != (0, 0):
                    return wid
            time.sleep(0.1)
        raise Failure("no visible window named Brewquake within %d s" % WINDOW_SECONDS)

    def geometry(self, wid=None):
        """(x, y, width, height) of the game window on the X screen."""
        out = self.xdo("getwindowgeometry", wid or self.window)
        pos = size = None
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("Position:"):
                pos = [int(v) for v in line.split()[1].split(",")]
            elif line.startswith("Geometry:"):
                size = [int(v) for v in line.split()[1].split("x")]
        if pos is None or size is None:
            raise Failure("xdotool gave no geometry: " + out)
        return (pos[0], pos[1], size[0], size[1])

    def focus(self):
        # There is no window manager: the keyboard goes where the input focus is set.
        x, y, w, h = self.geometry()
        self.xdo("mousemove", x + w // 2, y + h // 2)
        self.xdo("windowfocus", "--sync", self.window)

    def key(self, name, hold=KEY_HOLD, gap=KEY_GAP):
        self.alive()
        self.xdo("keydown", name)
        time.sleep(hold)
        self.xdo("keyup", name)
        time.sleep(gap)

    def hold(self, name):
        self.alive()
        self.xdo("keydown", name)

    def release(self, name):
        self.xdo("keyup", name)

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure("the game ended early with exit code %d" % self.proc.returncode)

    def screen(self, scaled_down=True):
        """The logical screen: the window's picture scaled back down by its whole scale factor
        (letterboxed in the middle of the window when the window has another shape); with
        scaled_down False, the window's picture of it as it is, at that whole scale."""
        self.alive()
        x, y, w, h = self.geometry()
        path = os.path.join(self.artifacts, "last-screen.ppm")
        run(["import", "-window", "root", "-depth", "8", "ppm:" + path], env=self.x.env())
        root = pixels.read_ppm(path)
        scale = min(w // SCREEN_W, h // SCREEN_H)
        if scale < 1:
            raise Failure("window %dx%d is smaller than the logical screen" % (w, h))
        ox, oy = x + (w - SCREEN_W * scale) // 2, y + (h - SCREEN_H * scale) // 2
        shown = root.crop(ox, oy, SCREEN_W * scale, SCREEN_H * scale)
        return shown.sample(scale) if scaled_down else shown

    def audio_mark(self):
        try:
            return os.path.getsize(self.audio) // 4 * 4
        except OSError:
            return 0

    def audio_rms(self, begin, end):
        with open(self.audio, "rb") as f:
            f.seek(begin)
            data = f.read(max(0, end - begin))
        samples = array.array("h")
        samples.frombytes(data[:len(data) // 2 * 2])
        if sys.byteorder != "little":
            samples.byteswap()
        if not samples:
            raise Failure("no sound was captured between bytes %d and %d of the stream" % (begin, end))
        return math.sqrt(sum(s * s for s in samples) / len(samples))

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the game did not end within %d s" % timeout)

    def stdout(self):
        self.out.flush()
        with open(self.stdout_path) as f:
            return f.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.out.close()


def save(picture, artifacts, name):
    pixels.write_png(os.path.join(artifacts, name + ".png"), picture)


DOCS_SCALE = 3  # the store-page pictures: the window at its starting size, 768 x 576


def check_crisp(picture, name):
    """Fails unless the picture is the game at three times the logical screen, crisp: every pixel
    of the game a whole 3 x 3 block of one colour. Returns the picture scaled back down."""
    if (picture.width, picture.height) != (SCREEN_W * DOCS_SCALE, SCREEN_H * DOCS_SCALE):
        raise Failure("%s shows the game at %dx%d, not at three times its size" % (name, picture.width, picture.height))
    small = picture.sample(DOCS_SCALE)
    for y in range(0, picture.height, 7):
        for x in range(0, picture.width, 5):
            if picture.at(x, y) != small.at(x // DOCS_SCALE, y // DOCS_SCALE):
                raise Failure("%s is not a crisp whole-number scale of the game at %d,%d" % (name, x, y))
    return small


def save_docs(game, docs, name):
    """Writes the window's picture at three times the logical screen into docs, after checking
    that it is crisp."""
    picture = game.screen(scaled_down=False)
    check_crisp(picture, name)
    os.makedirs(docs, exist_ok=True)
    save(picture, docs, name)
    log("ok    store-page picture %s written to %s", name, docs)


def dusk_picture(build, folder, media, artifacts, docs):
    """Play at dusk, which no scripted run scores enough to reach: brewquake-duskshot plays a game
    of the folder's game from the dusk score with the real rules and writes the window's frame."""
    tool = os.path.join(build, "tools", "duskshot", "brewquake-duskshot")
    if not os.access(tool, os.X_OK):
        raise Failure("the dusk picture tool is not built: " + tool)
    path = os.path.join(artifacts, "dusk.png")
    try:
        run([tool, folder, path], timeout=240)
    except subprocess.TimeoutExpired:
        raise Failure("brewquake-duskshot did not finish within 240 s")
    picture = pixels.read_png(path)
    reason = media.dusk_check(check_crisp(picture, "dusk.png"))
    if reason is not None:
        raise Failure("dusk.png: " + reason)
    log("ok    dusk play picture (dusk backdrop, the worker on the floor)")
    if docs:
        os.makedirs(docs, exist_ok=True)
        save(picture, docs, "dusk")
        log("ok    store-page picture dusk written to %s", docs)


def wait_for(game, name, check, timeout, every=0.2):
    """Looks at the screen until check(picture) returns None (the screen is there) and returns that
    picture; fails with check's last complaint after timeout seconds."""
    deadline = time.monotonic() + timeout
    reason = "nothing looked at"
    while True:
        picture = game.screen()
        reason = check(picture)
        if reason is None:
            save(picture, game.artifacts, name)
            log("seen  %s", name)
            return picture
        if time.monotonic() > deadline:
            save(picture, game.artifacts, name + "-FAILED")
            raise Failure("%s: not seen within %.0f s: %s" % (name, timeout, reason))
        time.sleep(every)


# ---- what the screens must show -----------------------------------------------------------------

class Media:
    """Reference colours taken from the game folder's own pictures."""

    def __init__(self, folder):
        gfx = os.path.join(folder, "media", "gfx")
        self.logo = pixels.read_png(os.path.join(gfx, "logo.png"))
        self.intro = pixels.read_png(os.path.join(gfx, "intro.png"))
        title = pixels.read_png(os.path.join(gfx, "title.png"))
        # The two words of the name: the sheet's top-left 167 x 92.
        self.title_words = main_colours(title.histogram(0, 0, 167, 92), 4, exclude={TILE, NIGHT})
        game_bg = pixels.read_png(os.path.join(gfx, "game_bg.png"))
        # The office in front of the window, drawn over the sky on every frame of play: the
        # sheet's top-left 256 x 192, where it is not the colour key.
        self.play_front = [(x, y, game_bg.at(x, y)) for y in range(0, FIELD_BOTTOM, 2) for x in range(0, SCREEN_W, 2)
                           if game_bg.at(x, y) != MAGENTA]
        # Where the window shows the sky, and the morning and the dusk backdrop differ there: the
        # sheet's row below the office, morning on the left, dusk on the right.
        self.backdrops = [(x, y, game_bg.at(x, BACKDROP_Y + y), game_bg.at(SCREEN_W + x, BACKDROP_Y + y))
                          for y in range(0, FIELD_BOTTOM, 2) for x in range(0, SCREEN_W, 2)
                          if game_bg.at(x, y) == MAGENTA
                          and game_bg.at(x, BACKDROP_Y + y) != game_bg.at(SCREEN_W + x, BACKDROP_Y + y)]

    def logo_check(self, picture):
        same = total = 0
        for y in range(0, SCREEN_H, 2):
            for x in range(0, SCREEN_W, 2):
                want = self.logo.at(x, y)
                if want == MAGENTA:
                    want = NIGHT
                same += picture.at(x, y) == want
                total += 1
        if same < total * 0.98:
            return "only %d of %d sampled pixels are those of logo.png" % (same, total)
        return None

    def intro_check(self, picture):
        # The first picture of the story, 128 x 96 in the sheet's corner, once it has slid to the
        # middle of the screen.
        same = total = 0
        for y in range(0, 96, 2):
            for x in range(0, 128, 2):
                same += picture.at(64 + x, 24 + y) == self.intro.at(x, y)
                total += 1
        if same < total * 0.95:
            return "only %d of %d pixels of the middle are those of the first intro picture" % (same, total)
        return None

    def title_flying_check(self, picture):
        h = picture.histogram()
        if h.get(NIGHT, 0) < SCREEN_W * SCREEN_H // 2 or h.get(TILE, 0) > 0:
            return "not the plain title colour behind"
        if self.logo_check(picture) is None:
            return "still the logo"
        seen = [c for c in self.title_words if h.get(c, 0) >= 20]
        if len(seen) < 2:
            return "no title word in sight"
        return None

    def title_check(self, picture, menu):
        h = picture.histogram()
        if h.get(TILE, 0) < 5000:
            return "too little of the tiled title background (%d pixels)" % h.get(TILE, 0)
        missing = [c for c in self.title_words if h.get(c, 0) < 30]
        if missing:
            return "colours of the title words missing: %s" % missing
        bar = picture.bounds(TITLE_BAR)
        if not menu:
            return None if bar is None else "a menu bar is shown at %s" % (bar,)
        if bar != TITLE_BAR_BOX:
            return "the title menu's bar on PLAY should cover %s, found %s" % (TITLE_BAR_BOX, bar)
        if not inside(picture.bounds(SELECTED_TEXT), bar):
            return "the selected caption is not written in its colour on the bar"
        return None

    def options_check(self, picture):
        bar = picture.bounds(TITLE_BAR)
        if bar is None:
            return "no menu bar"
        x0, y0, x1, y1 = bar
        if (y0, y1) != (TITLE_BAR_BOX[1], TITLE_BAR_BOX[3]):
            return "the bar is not on the first item: %s" % (bar,)
        # The options captions ("WINDOWED", "WINDOWS SIZE 3") are wider than the title's, so the
        # box and its bar are too, still centred on the screen.
        if x1 - x0 + 1 <= TITLE_BAR_BOX[2] - TITLE_BAR_BOX[0] + 1 or x0 + x1 != SCREEN_W - 1:
            return "the bar %s is not the options menu's (wider than the title menu's, centred)" % (bar,)
        return None

    def play_check(self, picture, paused=False):
        same = sum(picture.at(x, y) == c for x, y, c in self.play_front)
        # Balloons, the player, shots and menus cover some of it.
        if same < len(self.play_front) * 0.8:
            return "only %d of %d sampled pixels of the office are those of game_bg.png" % (same, len(self.play_front))
        if player_box(picture) is None:
            return "no office worker on the floor"
        bar = picture.bounds(PAUSE_BAR)
        if paused and bar is None:
            return "no pause menu"
        if not paused and bar is not None:
            return "a pause menu is shown"
        if picture.bounds(TITLE_BAR) is not None:
            return "a title menu is shown"
        return None

    def dusk_check(self, picture):
        morning = sum(picture.at(x, y) == m for x, y, m, d in self.backdrops)
        dusk = sum(picture.at(x, y) == d for x, y, m, d in self.backdrops)
        # Bubbles, shots, items and the moving clouds cover some of the sky (a third of it in
        # docs/dusk.png); a backdrop half way between the two is neither.
        if dusk < len(self.backdrops) * 0.4 or morning > len(self.backdrops) * 0.02:
            return "the sky is not the dusk backdrop: %d of %d sampled pixels are dusk, %d morning" % (
                dusk, len(self.backdrops), morning)
        if player_box(picture) is None:
            return "no office worker on the floor"
        return None


def main_colours(histogram, count, exclude=()):
    ranked = sorted((n, c) for c, n in histogram.items() if c != MAGENTA and c not in exclude)
    return [c for n, c in reversed(ranked[-count:])]


def inside(box, outer):
    return box is not None and outer[0] <= box[0] and outer[1] <= box[1] and box[2] <= outer[2] and box[3] <= outer[3]


def player_box(picture):
    floor = picture.crop(0, FIELD_BOTTOM - 64, SCREEN_W, 64).bounds(SKIN)
    if floor is None:
        return None
    x0, y0, x1, y1 = floor
    return (x0, y0 + FIELD_BOTTOM - 64, x1, y1 + FIELD_BOTTOM - 64)


def new_bullet_pixels(before, after, top, x_range):
    """Bullet-coloured pixels above row `top` within x_range that were not there before."""
    n = 0
    for y in range(0, top):
        for x in range(max(0, x_range[0]), min(SCREEN_W, x_range[1])):
            if after.at(x, y) == BULLET_INK and before.at(x, y) != BULLET_INK:
                n += 1
    return n


def banner_gone(picture):
    band = picture.histogram(0, BANNER_ROWS[0], SCREEN_W, BANNER_ROWS[1] - BANNER_ROWS[0])
    red = band.get(BANNER_INK, 0)
    return None if red == 0 else "the start banner is still crossing (%d red pixels)" % red


# ---- the game folder ----------------------------------------------------------------------------

def install_and_move(build, work, keep_demo):
    """Installs into one folder, checks it, moves it to a folder with a space in its name and
    returns the moved folder, with an empty data/ unless keep_demo."""
    installed = os.path.join(work, "installed")
    run([CMAKE, "--install", build, "--prefix", installed])
    for rel in ("bin/brewquake", "media/gfx/logo.png", "media/sound/bullet.wav", "media/music/title.ogg",
                "media/icon.png", "brewquake.desktop", "desktop-entry.sh"):
        if not os.path.isfile(os.path.join(installed, rel)):
            raise Failure("the installed folder lacks " + rel)
    if not os.access(os.path.join(installed, "bin", "brewquake"), os.X_OK):
        raise Failure("the installed game is not executable")
    data = sorted(os.listdir(os.path.join(installed, "data")))
    if data not in ([], ["demo.bin"]):
        raise Failure("the installed data/ should hold at most the shipped demo, it holds %s" % data)
    if data and os.path.getsize(os.path.join(installed, "data", "demo.bin")) != 12000:
        raise Failure("the shipped demo.bin is not 12000 bytes")
    check_desktop_entry(os.path.join(installed, "brewquake.desktop"), installed)
    check_icon(os.path.join(installed, "media", "icon.png"))
    log("ok    installed folder (data/: %s), desktop entry and icon", data or "empty")

    moved = os.path.join(work, "somewhere else", "Brewquake")
    os.makedirs(os.path.dirname(moved))
    shutil.copytree(installed, moved, symlinks=True)
    shutil.rmtree(installed)
    xdg = os.path.join(work, "xdg")
    run(["sh", os.path.join(moved, "desktop-entry.sh")], env=dict(os.environ, XDG_DATA_HOME=xdg))
    check_desktop_entry(os.path.join(xdg, "applications", "brewquake.desktop"), moved)
    log("ok    moved folder registered in the application menu")
    if not keep_demo:
        for name in os.listdir(os.path.join(moved, "data")):
            os.remove(os.path.join(moved, "data", name))
    return moved


def check_desktop_entry(path, folder):
    with open(path) as f:
        lines = f.read().splitlines()
    if not lines or lines[0] != "[Desktop Entry]":
        raise Failure(path + " is not a desktop entry")
    keys = dict(line.split("=", 1) for line in lines[1:] if "=" in line)
    want = {"Type": "Application", "Name": "Brewquake", "Exec": '"%s/bin/brewquake"' % folder,
            "Icon": folder + "/media/icon.png", "Terminal": "false"}
    for key, value in want.items():
        if keys.get(key) != value:
            raise Failure("%s: %s=%s, expected %s" % (path, key, keys.get(key), value))


def check_icon(path):
    icon = pixels.read_png(path)
    if (icon.width, icon.height) != (64, 64):
        raise Failure("the icon is %dx%d, not 64x64" % (icon.width, icon.height))
    palette = set()
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "palette.txt")
    with open(source) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 5 and not line.startswith("#"):
                palette.add(tuple(int(v) for v in parts[2:]))
    alpha = icon.alpha or bytes([255]) * (64 * 64)
    strangers = {icon.at(i % 64, i // 64) for i in range(64 * 64) if alpha[i] == 255} - palette
    if strangers:
        raise Failure("the icon has colours outside the game's palette: %s" % sorted(strangers)[:5])
    if set(alpha) - {0, 255}:
        raise Failure("the icon has half-transparent pixels")


# ---- the two runs -------------------------------------------------------------------------------

STARTUP_LINES = ["** All files OK.", "Starting the game..."]
NEW_FILE_LINES = ["Warning: Unable to open score.bin file", "New file (score.bin) created!",
                  "Warning: Unable to open demo.bin file", "New file (demo.bin) created!",
                  "Warning: Unable to open config.bin file", "New file (config.bin) created!"]
SHUTDOWN_LINES = ["Writing file score.bin", "Writing file config.bin", "Shutting down the game..."]


def check_output(text, expected):
    lines = text.splitlines()
    report = [line for line in lines if line.startswith("Checking file ")]
    if not report or any(not line.endswith("[OK]") for line in report):
        raise Failure("the file report is empty or names a file that is not [OK]")
    at = 0
    for want in expected:
        try:
            at = lines.index(want, at) + 1
        except ValueError:
            raise Failure("standard output lacks the line %r (in this order after the ones before)" % want)
    if "Writing file demo.bin" in lines:
        raise Failure("a normal run rewrote demo.bin")


def check_saved(folder, window_size):
    sizes = {name: os.path.getsize(os.path.join(folder, "data", name))
             for name in ("score.bin", "demo.bin", "config.bin")}
    if sizes != {"score.bin": 12, "demo.bin": 12000, "config.bin": 5}:
        raise Failure("data file sizes %s" % sizes)
    with open(os.path.join(folder, "data", "config.bin"), "rb") as f:
        config = f.read()
    if config != bytes([0, 0, 0, 0, window_size]):
        raise Failure("config.bin holds %s, expected windowed at size %d" % (config.hex(), window_size))


def check_window_icon(game):
    """The window carries the game's 64 px icon for the desktop (_NET_WM_ICON: width, height, then
    one ARGB word a pixel)."""
    out = run(["xprop", "-id", game.window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"], env=game.x.env())
    words = out.split("=", 1)[1].replace(",", " ").split() if "=" in out else []
    if words[:2] != ["64", "64"] or len(words) < 2 + 64 * 64:
        raise Failure("the window has no 64x64 icon: %s" % out[:120])
    log("ok    window icon 64x64")


def play_run(build, work, artifacts, docs):
    folder = install_and_move(build, work, keep_demo=False)
    media = Media(folder)
    elsewhere = os.path.join(work, "cwd")
    os.makedirs(elsewhere)
    x = XServer()
    game = None
    try:
        game = Game(x, os.path.join(folder, "bin", "brewquake"), elsewhere, os.path.join(work, "play.raw"), artifacts)
        if game.geometry()[2:] != START_WINDOW:
            raise Failure("the first window is %dx%d, not %dx%d" % (game.geometry()[2:] + START_WINDOW))
        log("ok    window %s on %s", game.geometry(), x.display)
        check_window_icon(game)

        # The logo, before its fade; nothing plays yet.
        mark = game.audio_mark()
        wait_for(game, "logo", media.logo_check, 5)
        time.sleep(0.5)
        rms = game.audio_rms(mark, game.audio_mark())
        if rms > SILENT_RMS:
            raise Failure("the logo screen is not silent (RMS %.0f)" % rms)
        log("ok    logo silent (RMS %.1f)", rms)
        game.key("space")

        # The title: the words fly in over the plain title colour and land, then the menu waits
        # for a key release.
        wait_for(game, "title-words-flying", media.title_flying_check, 5, every=0.05)
        wait_for(game, "title", lambda p: media.title_check(p, menu=False), 10)
        mark = game.audio_mark()
        game.key("space")
        wait_for(game, "title-menu", lambda p: media.title_check(p, menu=True), 3)
        if docs:
            save_docs(game, docs, "title")
        time.sleep(1.5)
        rms = game.audio_rms(mark, game.audio_mark())
        if rms < MUSIC_RMS:
            raise Failure("the title music is not heard (RMS %.0f)" % rms)
        log("ok    title music (RMS %.0f)", rms)

        # PLAY, and a few seconds of play once the start banner has crossed.
        game.key("Return")
        wait_for(game, "play-banner", media.play_check, 8)
        wait_for(game, "play-start", lambda p: media.play_check(p) or banner_gone(p), 8)
        mark = game.audio_mark()
        # The first bubble starts above the middle drifting right: walk left, away from it, and
        # only a little way back, so that the few seconds of play end before it comes back.
        start = player_box(game.screen())
        game.key("Left", hold=0.5)
        walked = game.screen()
        save(walked, artifacts, "walked-left")
        left = player_box(walked)
        game.key("Right", hold=0.25)
        walked = game.screen()
        save(walked, artifacts, "walked-right")
        right = player_box(walked)
        if not (left and right and left[0] <= start[0] - 4 and right[0] >= left[0] + 4):
            raise Failure("the worker did not walk left and back right: %s, %s, %s" % (start, left, right))
        log("ok    walked: x %d, then %d, then %d", start[0], left[0], right[0])
        for key, side in (("w", "up"), ("q", "left"), ("e", "right")):
            before = game.screen()
            box = player_box(before)
            centre = (box[0] + box[2]) // 2
            game.hold(key)
            time.sleep(0.3)
            during = game.screen()
            if docs and side == "up":
                save_docs(game, docs, "play")
            game.release(key)
            span = {"up": (centre - 12, centre + 12), "left": (0, centre), "right": (centre, SCREEN_W)}[side]
            shots = new_bullet_pixels(before, during, box[1] - 4, span)
            if shots < 4:
                save(during, artifacts, "shoot-%s-FAILED" % side)
                raise Failure("no shot flies %s after %s was held (%d new bullet pixels)" % (side, key, shots))
            log("ok    shot %s with %s (%d bullet pixels)", side, key, shots)
        rms = game.audio_rms(mark, game.audio_mark())
        if rms < MUSIC_RMS:
            raise Failure("the play music is not heard (RMS %.0f)" % rms)
        log("ok    play music (RMS %.0f)", rms)

        # The pause: CONTINUE, then again and EXIT TO TITLE.
        game.key("Escape")
        wait_for(game, "pause", lambda p: media.play_check(p, paused=True), 3)
        time.sleep(0.3)
        mark = game.audio_mark()
        time.sleep(0.6)
        rms = game.audio_rms(mark, game.audio_mark())
        if rms > SILENT_RMS:
            raise Failure("the music goes on during the pause (RMS %.0f)" % rms)
        log("ok    pause silent (RMS %.1f)", rms)
        game.key("Return")
        wait_for(game, "continued", media.play_check, 3)
        game.key("Escape")
        paused = wait_for(game, "pause-again", lambda p: media.play_check(p, paused=True), 3)
        first = paused.bounds(PAUSE_BAR)
        game.key("Down")
        wait_for(game, "pause-exit-item",
                 lambda p: None if (p.bounds(PAUSE_BAR) or first)[1] > first[1] else "the bar did not move down", 3)
        game.key("Return")
        wait_for(game, "title-again", lambda p: media.title_check(p, menu=False), 10)

        # OPTIONS: the window size one step up (3 to 4), confirmed with [OK].
        game.key("space")
        wait_for(game, "title-menu-again", lambda p: media.title_check(p, menu=True), 3)
        game.key("Down")
        game.key("Return")
        wait_for(game, "options", media.options_check, 3)
        for key in ("Down", "Return", "Down", "Return"):
            game.key(key)
        deadline = time.monotonic() + 3
        while game.geometry()[2:] != (1024, 768):
            if time.monotonic() > deadline:
                raise Failure("the window is %dx%d after [OK], not 1024x768" % game.geometry()[2:])
            time.sleep(0.1)
        xwininfo = run(["xwininfo", "-id", game.window], env=x.env())
        if "Width: 1024" not in xwininfo or "Height: 768" not in xwininfo:
            raise Failure("xwininfo disagrees about the new size:\n" + xwininfo)
        log("ok    window now %s", game.geometry())
        wait_for(game, "title-menu-large", lambda p: media.title_check(p, menu=True), 3)

        # QUIT.
        game.key("Down")
        game.key("Down")
        game.key("Return")
        code = game.wait_exit(15)
        if code != 0:
            raise Failure("the game ended with exit code %d" % code)
        log("ok    QUIT ended the game with 0")
        check_output(game.stdout(), STARTUP_LINES[:1] + NEW_FILE_LINES + STARTUP_LINES[1:] + SHUTDOWN_LINES)
        log("ok    start-up, file report and shut-down lines")
        check_saved(folder, 4)
        log("ok    score.bin 12, demo.bin 12000, config.bin 5 bytes with window size 4")
    finally:
        if game:
            game.stop()
        x.stop()
    dusk_picture(build, folder, media, artifacts, docs)


def idle_run(build, work, artifacts, docs):
    folder = install_and_move(build, work, keep_demo=True)
    shipped = os.path.exists(os.path.join(folder, "data", "demo.bin"))
    media = Media(folder)
    x = XServer()
    game = None
    try:
        game = Game(x, os.path.join(folder, "bin", "brewquake"), work, os.path.join(work, "idle.raw"), artifacts)
        wait_for(game, "idle-logo", media.logo_check, 5, every=0.5)
        # The logo stands for 500 ticks (about 8 s), then the story begins with its music.
        wait_for(game, "intro", media.intro_check, 20, every=0.5)
        mark = game.audio_mark()
        time.sleep(1.5)
        rms = game.audio_rms(mark, game.audio_mark())
        if rms < MUSIC_RMS:
            raise Failure("the intro music is not heard (RMS %.0f)" % rms)
        log("ok    intro music (RMS %.0f)", rms)
        if docs:
            # The first line of the story has been typed under its picture by then.
            time.sleep(INTRO_FIRST_LINE_SECONDS)
            save_docs(game, docs, "intro")
        # The story takes about 4000 ticks, well over a minute (more on a loaded machine, where
        # frames come slower), then the title shows without its menu.
        wait_for(game, "idle-title", lambda p: media.title_check(p, menu=False), 170, every=1)
        title_seen = time.monotonic()
        # Nobody touches anything: after 800 frames (about 13 s) the demo starts, without banner.
        wait_for(game, "demo", lambda p: media.play_check(p) or banner_gone(p), 45, every=0.5)
        waited = time.monotonic() - title_seen
        if waited < 9:
            raise Failure("the demo began %.1f s after the title appeared, before its idle time-out" % waited)
        log("ok    demo %.1f s after the title (%s demo)", waited, "shipped" if shipped else "empty")
        # SIGTERM, the system's close request: a normal shut-down.
        game.proc.send_signal(signal.SIGTERM)
        code = game.wait_exit(15)
        if code != 0:
            raise Failure("the game ended with exit code %d after SIGTERM" % code)
        check_output(game.stdout(), STARTUP_LINES + SHUTDOWN_LINES)
        log("ok    SIGTERM ended the game with 0 and the shut-down lines")
    finally:
        if game:
            game.stop()
        x.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the CMake build folder to install from")
    parser.add_argument("--artifacts", help="where screenshots and the game's output are kept")
    parser.add_argument("--docs", help="also write the README's pictures here at three times the screen: title.png,"
                        " play.png and dusk.png (play run), intro.png (idle run)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    parser.add_argument("--cmake", default="cmake", help="the cmake that installs the build")
    parser.add_argument("run", choices=("play", "idle"))
    args = parser.parse_args()

    global CMAKE
    CMAKE = args.cmake
    missing = [tool for tool in ("Xvfb", "xdotool", "import", "xwininfo", "xprop", CMAKE) if shutil.which(tool) is None]
    if missing:
        print("SKIPPED: the end-to-end test needs %s (scripts/install-deps.sh installs them)" % ", ".join(missing))
        return SKIP

    artifacts = os.path.abspath(args.artifacts or os.path.join(args.build, "e2e", args.run))
    shutil.rmtree(artifacts, ignore_errors=True)
    os.makedirs(artifacts)
    work = tempfile.mkdtemp(prefix="brewquake-e2e-")
    try:
        if args.run == "play":
            play_run(os.path.abspath(args.build), work, artifacts, args.docs and os.path.abspath(args.docs))
        else:
            idle_run(os.path.abspath(args.build), work, artifacts, args.docs and os.path.abspath(args.docs))
    except (Failure, subprocess.CalledProcessError) as e:
        detail = e.stderr if isinstance(e, subprocess.CalledProcessError) else ""
        log("FAIL  %s %s", e, detail or "")
        log("      screenshots and output in %s", artifacts)
        return 1
    finally:
        if args.keep:
            log("kept  %s", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    log("PASS  %s run", args.run)
    return 0


if __name__ == "__main__":
    sys.exit(main())
