#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the real game costs a machine without a GPU, screen by screen: each game folder given is
started under one virtual X server (Xvfb, whatever renderer the game picks there, the dummy audio
driver), with the present counter of shim/first_present.cpp preloaded, and taken through its
screens as a player leaves it: the logo, a key press (pushed into SDL's queue by the preloaded
library) to the title, the title's idle time-out into the demo (the playing state with all its
media). For each screen it reads, over a fixed window of
time, the CPU time of the whole process and of its main thread (/proc/PID/task/*/schedstat, in
nanoseconds) and the presents per second; then the peak resident memory (VmHWM) and the time from
the exec to the first present. Every figure is the median of the runs, and the runs of several
folders alternate, so that a before/after comparison shares one machine and one load.

  screen_costs.py --shim LIB [--runs N] [--dummy] FOLDER [FOLDER...]

--dummy adds a run on SDL's dummy video driver (no X at all), whose presents per second over
10 s of the title show the frame pacing where nothing else paces presents. Exit code 0 when every
run reached every screen, 1 otherwise, 77 when Xvfb is missing.
"""
import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SKIP = 77
# Sampling windows in seconds. The logo stands alone for 200 ticks (3.2 s) after its first frame;
# the title's words have landed and shaken 1.3 s after the key; the title hands over to the demo
# about 13 s later; the demo lasts 2000 ticks (32 s).
LOGO_WINDOW = (0.5, 2.5)
KEY_MS = 3000               # after the preloaded library was loaded
TITLE_AFTER_KEY = 2.0
TITLE_SECONDS = 5.0
DUMMY_TITLE_SECONDS = 10.0
PLAY_AFTER_START = 1.0
PLAY_SECONDS = 10.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Failure(Exception):
    pass


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([r], [], [], left)[0]:
            proc.kill()
            raise Failure("Xvfb did not report a display within 15 s")
        chunk = os.read(r, 16)
        if not chunk:
            raise Failure("Xvfb ended before it reported a display")
        number += chunk
    os.close(r)
    return proc, ":" + number.decode().strip()


def task_ns(pid, tid):
    try:
        with open("/proc/%d/task/%d/schedstat" % (pid, tid)) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 0


def cpu_ns(pid):
    """(whole process, main thread) CPU time so far in ns. Threads that ended are counted through
    the process's own utime and stime, which keep them."""
    total = 0
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            total += task_ns(pid, int(tid))
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks_ns = (int(fields[11]) + int(fields[12])) * 1000000000 // CLOCK_TICKS
    except (OSError, ValueError):
        ticks_ns = 0
    # schedstat of the live threads is exact; the tick count covers threads gone since.
    return max(total, ticks_ns), task_ns(pid, pid)


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Run:
    def __init__(self, folder, shim, display, work):
        self.work = work
        game = os.path.join(work, "game")
        shutil.copytree(folder, game, symlinks=True)
        self.presents = os.path.join(work, "presents")
        self.music = os.path.join(work, "music")
        self.report = os.path.join(work, "report")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("SDL_", "BREWQUAKE_BENCH_"))}
        env.update(LD_PRELOAD=os.path.abspath(shim), SDL_AUDIODRIVER="dummy", HOME=work,
                   XDG_DATA_HOME=os.path.join(work, "share"), XDG_CONFIG_HOME=os.path.join(work, "config"),
                   BREWQUAKE_BENCH_PRESENTS=self.presents, BREWQUAKE_BENCH_MUSIC_LOG=self.music,
                   BREWQUAKE_BENCH_REPORT=self.report, BREWQUAKE_BENCH_KEY_MS=str(KEY_MS))
        if display:
            env["DISPLAY"] = display
        else:
            env.pop("DISPLAY", None)
            # The dummy driver offers no accelerated renderer to ask for.
            env.update(SDL_VIDEODRIVER="dummy", SDL_RENDER_DRIVER="software")
        self.env = env
        self.proc = subprocess.Popen([os.path.join(game, "bin", "brewquake")], cwd=work, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        self.pid = self.proc.pid

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure("the game ended early with exit code %d" % self.proc.returncode)

    def present_count(self):
        try:
            with open(self.presents, "rb") as f:
                return int.from_bytes(f.read(8), sys.byteorder)
        except OSError:
            return 0

    def first_present(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.alive()
            if os.path.exists(self.report) and os.path.getsize(self.report) > 0:
                with open(self.report) as f:
                    load_ns, present_ns = (int(v) for v in f.read().split())
                return present_ns, (present_ns - load_ns) / 1e6
            time.sleep(0.01)
        raise Failure("no first present within %d s" % timeout)

    def wait_until(self, monotonic_ns):
        while True:
            self.alive()
            left = monotonic_ns / 1e9 - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(left, 0.05))

    def sample(self, seconds):
        """% of one core for the process and its main thread, and presents per second."""
        self.alive()
        t0 = time.monotonic()
        cpu0, main0 = cpu_ns(self.pid)
        p0 = self.present_count()
        time.sleep(seconds)
        self.alive()
        cpu1, main1 = cpu_ns(self.pid)
        p1 = self.present_count()
        wall = time.monotonic() - t0
        return {"cpu": 100 * (cpu1 - cpu0) / 1e9 / wall, "main": 100 * (main1 - main0) / 1e9 / wall,
                "fps": (p1 - p0) / wall}

    def music_started(self, name, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.alive()
            if os.path.exists(self.music):
                with open(self.music) as f:
                    if any(line.split()[-1].endswith(name) for line in f if line.strip()):
                        return
            time.sleep(0.05)
        raise Failure("%s did not start within %d s" % (name, timeout))

    def after_key(self, seconds):
        """Waits until `seconds` after the key press of the preloaded library."""
        with open(self.report) as f:
            load_ns = int(f.read().split()[0])
        self.wait_until(load_ns + (KEY_MS / 1000 + seconds) * 1e9)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def x_run(folder, shim, display):
    with tempfile.TemporaryDirectory(prefix="brewquake-screens-") as work:
        run = Run(folder, shim, display, work)
        try:
            first_ns, startup_ms = run.first_present()
            run.wait_until(first_ns + LOGO_WINDOW[0] * 1e9)
            figures = {"startup_ms": startup_ms, "logo": run.sample(LOGO_WINDOW[1] - LOGO_WINDOW[0])}
            run.after_key(TITLE_AFTER_KEY)
            figures["title"] = run.sample(TITLE_SECONDS)
            run.music_started("playing.ogg", 30)
            time.sleep(PLAY_AFTER_START)
            figures["play"] = run.sample(PLAY_SECONDS)
            figures["rss_mb"] = peak_rss_kb(run.pid) / 1024
            return figures
        finally:
            run.stop()


def dummy_run(folder, shim):
    with tempfile.TemporaryDirectory(prefix="brewquake-screens-") as work:
        run = Run(folder, shim, None, work)
        try:
            run.first_present()
            run.after_key(TITLE_AFTER_KEY)
            return run.sample(DUMMY_TITLE_SECONDS)
        finally:
            run.stop()


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--shim", required=True, help="the preloaded present counter")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--dummy", action="store_true", help="also pace-check on the dummy video driver")
    parser.add_argument("folders", nargs="+", help="built game folders (bin/, data/, media/)")
    args = parser.parse_args()
    if shutil.which("Xvfb") is None:
        print("screen costs: Xvfb is missing, skipped")
        return SKIP

    xvfb, display = start_xvfb()
    results = {folder: [] for folder in args.folders}
    dummies = {folder: [] for folder in args.folders}
    try:
        for _ in range(args.runs):
            for folder in args.folders:
                results[folder].append(x_run(folder, args.shim, display))
                if args.dummy:
                    dummies[folder].append(dummy_run(folder, args.shim))
    except (Failure, subprocess.SubprocessError) as e:
        print("screen costs: FAILED: %s" % e)
        return 1
    finally:
        xvfb.terminate()
        xvfb.wait()

    load = os.getloadavg()
    print("screen costs under Xvfb, 768 x 576 window, dummy audio, median of %d runs (load %.1f %.1f %.1f on %d cores)"
          % (args.runs, load[0], load[1], load[2], os.cpu_count()))
    print("%-28s %-6s %12s %12s %12s" % ("game folder", "screen", "% of a core", "main thread", "presents/s"))
    for folder in args.folders:
        runs = results[folder]
        for screen in ("logo", "title", "play"):
            print("%-28s %-6s %12.1f %12.1f %12.1f" % (
                folder[-28:], screen, median([r[screen]["cpu"] for r in runs]),
                median([r[screen]["main"] for r in runs]), median([r[screen]["fps"] for r in runs])))
        print("%-28s peak RSS %.0f MB, start-up to first present %.0f ms" % (
            folder[-28:], median([r["rss_mb"] for r in runs]), median([r["startup_ms"] for r in runs])))
        if args.dummy:
            d = dummies[folder]
            print("%-28s dummy video driver, title: %.2f presents/s over %.0f s (%.1f %% of a core)" % (
                folder[-28:], median([r["fps"] for r in d]), DUMMY_TITLE_SECONDS, median([r["cpu"] for r in d])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
