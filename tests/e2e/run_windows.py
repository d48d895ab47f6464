#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows game as a player gets it: the zip of `make windows` unpacked, brewquake.exe run
under wine on a virtual X server, driven by real key presses and watched through screenshots.

  run_windows.py --zip ZIP --frames FRAMES [--frames FRAMES]... --work DIR

Each FRAMES is a brewquake-framedump list of the native build with the same media: every frame the
native software renderer presents on a fixed clock, as "<frame> <state> <hash>". The title's
background moves one of two ways, drawn by rand() at the game's reset: the lists of two seeds (7
and 2, one for each) hold both. The runs, each in a folder of its own:
  plain     --version and --help, answered without a window; the file check; the title drawn by
            SDL's software renderer, whose picture must be one of the native software renderer's
            title frames bit for bit; keys into a game (walking, a shot); a window close (Alt+F4,
            wine's own close) with exit status 0; the saves in the folder's own data/
  readonly  the folder mounted read-only: the saves go to the wine user's AppData, the window size
            changed in the options menu; a second start reads both back from there
  unicode   a folder whose path has spaces and letters outside ASCII: starts and saves
  session   the session ends (wineboot --end-session: WM_QUERYENDSESSION, WM_ENDSESSION) while
            the game runs: it saves the window size chosen before and ends
Exit code 0 when every step passed, 1 on the first failure, 77 (a skip) when a tool is missing.
"""
import argparse
import glob
import os
import shutil
import struct
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e as e2e  # noqa: E402
from run_e2e import Failure, log  # noqa: E402

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "wine-run.sh")
WINESERVER = "/usr/lib/wine/wineserver64"
TITLE_STATE = 0
SCORE_CHECK_MODULUS = 9973  # constants.h: the check word of score.bin is the high score modulo this
UNICODE_FOLDER = "Brew quake \u00c6\u00f8\u00e5 \u00fcber \u0436"


def fnv1a64(data):
    h = 1469598103934665603
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def window_hash(picture):
    """The framedump tool's hash of a window's picture: FNV-1a 64 of its ARGB8888 pixels as they
    lie in memory (blue, green, red, alpha)."""
    rgb = picture.rgb
    argb = bytearray(len(rgb) // 3 * 4)
    argb[0::4], argb[1::4], argb[2::4], argb[3::4] = rgb[2::3], rgb[1::3], rgb[0::3], b"\xff" * (len(rgb) // 3)
    return fnv1a64(argb)


def score_file(score):
    return struct.pack("<III", score, score % SCORE_CHECK_MODULUS, 0)


class Wine:
    """A scratch wine prefix for the runs, and the command that starts a Windows program in it."""

    def __init__(self, prefix):
        self.prefix = prefix

    def command(self, exe):
        return ["bash", WINE_RUN, self.prefix, "", exe]

    def appdata(self):
        found = glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "AppData", "Roaming"))
        if not found:
            raise Failure("the wine prefix %s has no user's AppData" % self.prefix)
        return os.path.join(found[0], "brewquake")

    def prepare(self, x):
        """Makes the prefix (wineboot), which takes a while on a busy machine: the game's first
        start then takes as long as any other. On the X server the game will use: the prefix's
        desktop process, started here, keeps the display it was started with."""
        subprocess.run(self.command("wineboot") + ["--init"], env=x.env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)

    def stop_server(self):
        subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=self.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def unpack(zip_path, parent):
    """The zip unpacked into `parent`; returns its Brewquake folder."""
    with zipfile.ZipFile(zip_path) as z:
        names = z.namelist()
        for needed in ("Brewquake/brewquake.exe", "Brewquake/data/demo.bin", "Brewquake/LICENSE",
                       "Brewquake/LICENSE-media", "Brewquake/README.txt", "Brewquake/media/gfx/title.png"):
            if needed not in names:
                raise Failure("the zip holds no " + needed)
        z.extractall(parent)
    return os.path.join(parent, "Brewquake")


def start(x, wine, folder, work, name, readonly=False, renderer=None):
    """brewquake.exe of `folder` under wine; with readonly, in a mount namespace of its own in which
    the folder is a read-only mount (the wineserver, which opens the files, starts in it too); with
    renderer, on that SDL renderer instead of the game's own choice."""
    command = wine.command("brewquake.exe")
    if readonly:
        wine.stop_server()
        script = 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" && shift && exec "$@"'
        command = ["unshare", "-m", "sh", "-c", script, "sh", folder] + command
    env = {"SDL_RENDER_DRIVER": renderer} if renderer else {}
    game = e2e.Game(x, command, folder, os.path.join(work, name + ".raw"), work, env)
    log("ok    %s: window %s", name, game.geometry())
    return game


def check_file_report(game):
    out = game.stdout()
    if "** All files OK." not in out:
        raise Failure("the file check did not pass:\n" + out)


def skip_to_title(game, media, name):
    """The logo, skipped by a key, then the title once its words have landed."""
    e2e.wait_for(game, name + "-logo", media.logo_check, 15)
    game.key("space")
    e2e.wait_for(game, name, lambda p: media.title_check(p, menu=False), 15)


def title_matches_native(game, media, title_hashes):
    """The title, once its words have landed, shows a frame the native software renderer drew."""
    skip_to_title(game, media, "title")
    tries = []
    for _ in range(10):
        picture = game.screen(scaled_down=False)
        h = window_hash(picture)
        if h in title_hashes:
            log("ok    title frame %016x is native title frame %s", h, title_hashes[h])
            return
        tries.append("%016x" % h)
    e2e.save(picture, game.artifacts, "title-not-native")
    raise Failure("no screenshot of the title is a frame of the native build's title: " + ", ".join(tries))


def close_window(game):
    """Alt+F4: wine turns it into the window's close (WM_CLOSE), as the title bar's button does."""
    game.key("alt+F4")
    code = game.wait_exit(20)
    if code != 0:
        raise Failure("the game ended with exit code %d after a window close" % code)
    log("ok    closed the window: exit code 0")


def play_a_little(game, media):
    game.key("space")
    e2e.wait_for(game, "title-menu", lambda p: media.title_check(p, menu=True), 5)
    game.key("Return")
    e2e.wait_for(game, "play-banner", media.play_check, 10)
    e2e.wait_for(game, "play-start", lambda p: media.play_check(p) or e2e.banner_gone(p), 10)
    start_box = e2e.player_box(game.screen())
    game.key("Left", hold=0.5)
    walked = e2e.player_box(game.screen())
    if not (start_box and walked and walked[0] <= start_box[0] - 4):
        raise Failure("the worker did not walk left: %s, then %s" % (start_box, walked))
    log("ok    walked left: x %d, then %d", start_box[0], walked[0])
    before = game.screen()
    box = e2e.player_box(before)
    centre = (box[0] + box[2]) // 2
    game.hold("w")
    time.sleep(0.3)
    during = game.screen()
    game.release("w")
    shots = e2e.new_bullet_pixels(before, during, box[1] - 4, (centre - 12, centre + 12))
    if shots < 4:
        e2e.save(during, game.artifacts, "shoot-FAILED")
        raise Failure("no shot flies up after W was held (%d new bullet pixels)" % shots)
    log("ok    shot up with W (%d bullet pixels)", shots)


def window_size_up(game, media):
    """The options menu: the window size one step up (3 to 4), confirmed with [OK]."""
    game.key("space")
    e2e.wait_for(game, "title-menu", lambda p: media.title_check(p, menu=True), 5)
    game.key("Down")
    game.key("Return")
    e2e.wait_for(game, "options", media.options_check, 5)
    for key in ("Down", "Return", "Down", "Return"):
        game.key(key)
    wait_window_size(game, "after [OK]")
    log("ok    window size 4 chosen: %s", game.geometry())


def wait_window_size(game, when):
    """The window at size 4 (1024 x 768) within a few seconds."""
    deadline = time.monotonic() + 5
    while game.geometry()[2:] != (1024, 768):
        if time.monotonic() > deadline:
            raise Failure("the window is %dx%d %s, not 1024x768" % (game.geometry()[2:] + (when,)))
        time.sleep(0.1)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def command_line(x, wine, folder):
    """--version and --help print and leave with 0, no window opened."""
    for option, wanted in (("--version", "Brewquake "), ("--help", "Usage: brewquake.exe [OPTION]")):
        done = subprocess.run(wine.command("brewquake.exe") + [option], cwd=folder, env=x.env(),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=120)
        if done.returncode != 0 or wanted not in done.stdout:
            raise Failure("brewquake.exe %s gave %d and printed %r" % (option, done.returncode, done.stdout))
    log("ok    --version and --help")


def plain_run(x, wine, zip_path, work, media, title_hashes):
    folder = unpack(zip_path, os.path.join(work, "plain"))
    command_line(x, wine, folder)
    # The software renderer's presents are paced on the game's own 60 Hz grid, each frame one
    # tick, as the native frame list has them. Direct3D under wine on Xvfb has no vertical sync to
    # wait for, and a present slowed by a loaded machine passes for one held by it: frames then
    # come faster than ticks, and the title's frames are not the native list's any more.
    game = start(x, wine, folder, work, "plain", renderer="software")
    try:
        check_file_report(game)
        log("ok    file check passed")
        title_matches_native(game, media, title_hashes)
        play_a_little(game, media)
        close_window(game)
    finally:
        game.stop()
    for name, size in (("score.bin", 12), ("config.bin", 5)):
        path = os.path.join(folder, "data", name)
        if not os.path.isfile(path) or os.path.getsize(path) != size:
            raise Failure("the game folder's data/%s was not saved (%d bytes wanted)" % (name, size))
    log("ok    saved in the game folder's data/")


def readonly_run(x, wine, zip_path, work, media):
    folder = unpack(zip_path, os.path.join(work, "readonly"))
    with open(os.path.join(folder, "data", "score.bin"), "wb") as f:
        f.write(score_file(12345))
    appdata = wine.appdata()
    shutil.rmtree(appdata, ignore_errors=True)
    game = start(x, wine, folder, work, "readonly-first", readonly=True)
    try:
        check_file_report(game)
        skip_to_title(game, media, "title-readonly")
        window_size_up(game, media)
        close_window(game)
        out = game.stdout()
    finally:
        game.stop()
    if "Saving the high score and settings in C:\\users\\" not in out or "AppData\\Roaming\\brewquake" not in out:
        raise Failure("the game did not say it saves in AppData:\n" + out)
    if read_bytes(os.path.join(appdata, "score.bin")) != score_file(12345):
        raise Failure("AppData's score.bin is not the game folder's high score 12345")
    if read_bytes(os.path.join(appdata, "config.bin")) != b"\x00\x00\x00\x00\x04":
        raise Failure("AppData's config.bin does not hold window size 4")
    log("ok    saved in AppData: high score 12345 and window size 4")

    # The second start reads AppData's files, not the game folder's.
    with open(os.path.join(appdata, "score.bin"), "wb") as f:
        f.write(score_file(23456))
    game = start(x, wine, folder, work, "readonly-second", readonly=True)
    try:
        wait_window_size(game, "at the second start")
        skip_to_title(game, media, "title-readonly-again")
        close_window(game)
    finally:
        game.stop()
    if read_bytes(os.path.join(appdata, "score.bin")) != score_file(23456):
        raise Failure("the second start did not keep AppData's high score 23456")
    log("ok    second start read AppData back: window size 4, high score 23456 kept")


def unicode_run(x, wine, zip_path, work, media):
    folder = unpack(zip_path, os.path.join(work, UNICODE_FOLDER))
    game = start(x, wine, folder, work, "unicode")
    try:
        check_file_report(game)
        skip_to_title(game, media, "title-unicode")
        close_window(game)
    finally:
        game.stop()
    if not os.path.isfile(os.path.join(folder, "data", "score.bin")):
        raise Failure("nothing saved in %s/data" % folder)
    log("ok    started and saved in %r", folder)


def session_run(x, wine, zip_path, work, media):
    folder = unpack(zip_path, os.path.join(work, "session"))
    game = start(x, wine, folder, work, "session")
    try:
        skip_to_title(game, media, "title-session")
        window_size_up(game, media)
        subprocess.run(wine.command("wineboot") + ["--end-session"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
        try:
            game.proc.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the game still runs after the session ended")
        out = game.stdout()
    finally:
        game.stop()
    if "Writing file config.bin" not in out:
        raise Failure("the game did not save at the session's end:\n" + out)
    if read_bytes(os.path.join(folder, "data", "config.bin")) != b"\x00\x00\x00\x00\x04":
        raise Failure("config.bin does not hold the window size 4 chosen before the session ended")
    log("ok    the session's end saved window size 4 and ended the game")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--frames", required=True, action="append")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "unshare"):
        if shutil.which(tool) is None:
            print("skipped: %s is not installed" % tool)
            return e2e.SKIP
    if not os.access(WINESERVER, os.X_OK):
        print("skipped: wine64 is not installed")
        return e2e.SKIP

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    title_hashes = {}
    for frames in args.frames:
        with open(frames) as f:
            # The game's own closing lines follow the frames.
            for line in f:
                words = line.split()
                if len(words) != 3 or not (words[0].isdigit() and words[1].isdigit()):
                    continue
                frame, state, h = words
                if int(state) == TITLE_STATE:
                    title_hashes.setdefault(int(h, 16), "%s of %s" % (frame, os.path.basename(frames)))
    if not title_hashes:
        raise SystemExit("run_windows.py: %s holds no title frame" % args.frames)

    wine = Wine(os.path.join(work, "wine"))
    # wine, its server started afresh in the read-only runs, needs longer than a native game.
    e2e.WINDOW_SECONDS = 60
    x = e2e.XServer()
    try:
        wine.prepare(x)
        media = e2e.Media(unpack(args.zip, os.path.join(work, "media")))
        plain_run(x, wine, args.zip, work, media, title_hashes)
        readonly_run(x, wine, args.zip, work, media)
        wine.stop_server()
        unicode_run(x, wine, args.zip, work, media)
        session_run(x, wine, args.zip, work, media)
    except Failure as failure:
        log("FAIL  %s", failure)
        return 1
    finally:
        wine.stop_server()
        x.stop()
    log("ok    every Windows run passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
