#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Figures of the built sounds and music, for judging a change to assets/ by numbers as well as
by ear (not run by the tests; needs python3-numpy and sox).

  mediastats.py sounds MEDIA_DIR     one line per effect: sox's peak, RMS and DC offset, the
                                     loudness (K-weighted, whole file and loudest 400 ms, also
                                     as heard in play at the mixer's half level), the share of
                                     energy below 150 Hz, from 150 to 600 Hz, above 5 and 10 kHz
  mediastats.py music MEDIA_DIR      per track: length, sox's peak and RMS, the loudness of every
                                     4 s slice and their median, the share above 5 and 10 kHz,
                                     and for a looping track the seam: the level of its last and
                                     first 50 ms and the step from its last sample to its first
  mediastats.py seam TRACK.ogg PNG   a spectrogram of the 4 s across the seam of the track
                                     played twice (sox), to see that nothing breaks there

Loudness follows the K-weighting of ITU-R BS.1770 (a high shelf and a high-pass) without the
gating, so a slice or an effect counts whole; LUFS = -0.691 + 10 log10 of the summed channel
mean squares.
"""
import os
import subprocess
import sys
import wave

import numpy as np

RATE = 48000
PLAY_LEVEL_DB = 20 * np.log10(64 / 128)  # the mixer adds every effect at half level
SLICE_SECONDS = 4.0
MOMENTARY_SECONDS = 0.4
SEAM_SECONDS = 0.05


def read_wav(path):
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getsampwidth() == 2, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        return data.reshape(-1, w.getnchannels()).astype(np.float64) / 32768.0


def read_ogg(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "2", "-r", str(RATE), "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype="<i2").reshape(-1, 2).astype(np.float64) / 32768.0


def biquad(x, b, a):
    """Direct form I, one channel."""
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    b0, b1, b2 = b
    _, a1, a2 = a
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def k_weight(x):
    # The two stages of BS.1770 at 48 kHz.
    shelf = ([1.53512485958697, -2.69169618940638, 1.19839281085285], [1.0, -1.69065929318241, 0.73248077421585])
    highpass = ([1.0, -2.0, 1.0], [1.0, -1.99004745483398, 0.99007225036621])
    try:
        from scipy.signal import lfilter  # much faster when it is there
        return np.column_stack([lfilter(highpass[0], highpass[1], lfilter(shelf[0], shelf[1], x[:, c]))
                                for c in range(x.shape[1])])
    except ImportError:
        return np.column_stack([biquad(biquad(x[:, c], *shelf), *highpass) for c in range(x.shape[1])])


def lufs(kw):
    power = np.sum(np.mean(kw * kw, axis=0))
    return -0.691 + 10 * np.log10(power) if power > 0 else float("-inf")


def band_shares(x):
    mono = x.mean(axis=1)
    spectrum = np.abs(np.fft.rfft(mono)) ** 2
    freqs = np.fft.rfftfreq(len(mono), 1.0 / RATE)
    total = spectrum.sum()
    share = lambda lo, hi: spectrum[(freqs >= lo) & (freqs < hi)].sum() / total
    return share(0, 150), share(150, 600), share(5000, RATE), share(10000, RATE)


def sox_stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], check=True, stderr=subprocess.PIPE, text=True).stderr
    stats = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2:
            stats[" ".join(parts[:-3] if len(parts) > 4 else parts[:-1])] = parts[-3] if len(parts) > 4 else parts[-1]
    return stats


def sounds(media):
    folder = os.path.join(media, "sound")
    print("%-22s %7s %7s %9s %7s %7s %7s %6s %6s %6s %6s" % (
        "effect", "pk dB", "rms dB", "DC", "LUFS", "max400", "inplay", "<150", "150-600", ">5k", ">10k"))
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        x = read_wav(path)
        st = sox_stats(path)
        kw = k_weight(x)
        whole = lufs(kw)
        window = int(MOMENTARY_SECONDS * RATE)
        loudest = max(lufs(kw[i:i + window]) for i in range(0, max(1, len(kw) - window + 1), window // 4))
        low, body, high5, high10 = band_shares(x)
        print("%-22s %7s %7s %9s %7.1f %7.1f %7.1f %5.0f%% %5.0f%% %5.1f%% %5.1f%%" % (
            name, st.get("Pk lev dB"), st.get("RMS lev dB"), st.get("DC offset"), whole, loudest,
            loudest + PLAY_LEVEL_DB, 100 * low, 100 * body, 100 * high5, 100 * high10))


def music(media):
    folder = os.path.join(media, "music")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        x = read_ogg(path)
        st = sox_stats(path)
        kw = k_weight(x)
        n = int(SLICE_SECONDS * RATE)
        slices = [lufs(kw[i:i + n]) for i in range(0, len(kw) - n + 1, n)]
        _, _, high5, high10 = band_shares(x)
        print("%s: %.1f s, %d bytes, peak %s dB, RMS %s dB, >5k %.1f%%, >10k %.1f%%" % (
            name, len(x) / RATE, os.path.getsize(path), st.get("Pk lev dB"), st.get("RMS lev dB"),
            100 * high5, 100 * high10))
        print("  LUFS per %g s slice: %s" % (SLICE_SECONDS, " ".join("%.1f" % s for s in slices)))
        print("  median %.1f LUFS, loudest slice %.1f, quietest %.1f" % (
            float(np.median(slices)), max(slices), min(slices)))
        if name != "intro.ogg":
            e = int(SEAM_SECONDS * RATE)
            rms = lambda part: 20 * np.log10(np.sqrt(np.mean(part * part)) + 1e-12)
            steps = np.abs(np.diff(x, axis=0)).max(axis=1)
            print("  seam: last 50 ms %.1f dB, first 50 ms %.1f dB, step at the join %.4f (90th percentile of"
                  " steps %.4f)" % (rms(x[-e:]), rms(x[:e]), np.abs(x[0] - x[-1]).max(), np.percentile(steps, 90)))


def seam(track, png):
    length = len(read_ogg(track)) / RATE
    subprocess.run(["sox", track, track, "-n", "trim", "%.3f" % (length - 2), "4", "spectrogram", "-x", "800",
                    "-y", "257", "-t", os.path.basename(track) + ": 2 s before and after the seam", "-o", png],
                   check=True)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "sounds":
        sounds(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "music":
        music(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "seam":
        seam(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
