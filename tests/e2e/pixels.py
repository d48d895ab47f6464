# SPDX-License-Identifier: MIT
"""Pictures as rows of (r, g, b) for the end-to-end test: the game's PNG sheets, ImageMagick's PPM
screenshots, and small PNGs written back for the README. Standard library only."""
import struct
import zlib


class Picture:
    def __init__(self, width, height, rgb, alpha=None):
        self.width = width
        self.height = height
        self.rgb = rgb      # bytes, 3 per pixel, rows top to bottom
        self.alpha = alpha  # bytes, 1 per pixel, for a PNG with an alpha channel; else None

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.rgb[((y + j) * self.width + x) * 3:((y + j) * self.width + x + w) * 3] for j in range(h)]
        return Picture(w, h, b"".join(rows))

    def sample(self, factor):
        """Every factor-th pixel: a window scaled up by a whole factor back to the logical screen."""
        w, h = self.width // factor, self.height // factor
        out = bytearray()
        for j in range(h):
            row = self.rgb[(j * factor * self.width) * 3:((j * factor + 1) * self.width) * 3]
            for i in range(w):
                out += row[i * factor * 3:i * factor * 3 + 3]
        return Picture(w, h, bytes(out))

    def histogram(self, x=0, y=0, w=None, h=None):
        w = self.width - x if w is None else w
        h = self.height - y if h is None else h
        counts = {}
        for j in range(y, y + h):
            row = self.rgb[(j * self.width + x) * 3:(j * self.width + x + w) * 3]
            for i in range(0, len(row), 3):
                c = (row[i], row[i + 1], row[i + 2])
                counts[c] = counts.get(c, 0) + 1
        return counts

    def bounds(self, colour):
        """Bounding box (x0, y0, x1, y1), inclusive, of the pixels of one colour, or None."""
        r, g, b = colour
        x0 = y0 = 1 << 30
        x1 = y1 = -1
        for j in range(self.height):
            row = self.rgb[j * self.width * 3:(j + 1) * self.width * 3]
            for i in range(0, len(row), 3):
                if row[i] == r and row[i + 1] == g and row[i + 2] == b:
                    x = i // 3
                    x0, x1 = min(x0, x), max(x1, x)
                    y0, y1 = min(y0, j), max(y1, j)
        return None if x1 < 0 else (x0, y0, x1, y1)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError(path + ": not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    return Picture(w, h, data[pos:pos + w * h * 3])


def read_png(path):
    """8-bit RGB, RGBA or palette PNG, not interlaced (what the media tool writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, palette = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    if depth != 8 or interlace != 0 or colour not in (2, 3, 6):
        raise ValueError("%s: PNG kind %d/%d not read here" % (path, colour, depth))
    bpp = {2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = w * bpp
    prev = bytearray(stride)
    out = bytearray()
    alpha = bytearray() if colour == 6 else None
    for j in range(h):
        f = raw[j * (stride + 1)]
        line = bytearray(raw[j * (stride + 1) + 1:(j + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if colour == 3:
            for k in line:
                out += palette[k * 3:k * 3 + 3]
        elif colour == 6:
            for i in range(0, stride, 4):
                out += line[i:i + 3]
                alpha.append(line[i + 3])
        else:
            out += line
    return Picture(w, h, bytes(out), None if alpha is None else bytes(alpha))


def write_png(path, picture):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    stride = picture.width * 3
    raw = b"".join(b"\x00" + picture.rgb[j * stride:(j + 1) * stride] for j in range(picture.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))
