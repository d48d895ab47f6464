#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the executable's icon file from the game's icon pictures, which the media tool draws at
several sizes: png-to-ico.py OUT.ico IN.png... Each picture goes into the .ico as it is (a PNG
entry, which Windows reads since Vista), so every size keeps its own pixel-drawn picture."""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("png-to-ico.py: not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        raise SystemExit("usage: png-to-ico.py OUT.ico IN.png...")
    pictures = []
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise SystemExit("png-to-ico.py: %s is larger than an icon's 256 x 256" % path)
        pictures.append((width, height, data))
    pictures.sort()
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, bodies = b"", b""
    for width, height, data in pictures:
        # A size of 256 is written as 0; 32 bits a pixel, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(header + entries + bodies)


main()
