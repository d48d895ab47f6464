// SPDX-License-Identifier: MIT
// The desktop icons: a coffee mug on an office desk bubbling over, a big coffee bubble rising out
// of it, against the office's teal wall with a window, in a rounded square. media/icon.png (64 px)
// is the game folder's icon; media/icons/brewquake-N.png are the sizes a desktop theme wants. Every
// size is drawn from the same geometry at its own resolution, never resampled, so each stays crisp.
// Unlike the game's sheets they have real transparency (the corners), since a desktop knows nothing
// of the magenta colour key.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "gfx_canvas.h"
#include "mediatool.h"

namespace {

// The geometry is laid out on a 64 px grid and scaled to the size drawn.
const double ICON_GRID = 64.0;
const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};
const int ICON_FOLDER_SIZE = 64;  // media/icon.png

// A length of the 64 px grid at the drawn size, never thinner than one pixel.
int scaled(double length, double k) {
    return std::max(1, (int)std::lround(length * k));
}

// A shaded bubble lit from the top left, with its outline, a light rim and a shine dot.
// Centre and radius are on the 64 px grid; k is the drawn size over 64.
void drawIconBubble(Canvas& c, const Palette& pal, double cx, double cy, double r, double k) {
    const int size = c.width();
    cx *= k, cy *= k;
    const double rr = r * k;
    Canvas bubble(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5 - cx) / rr, v = (y + 0.5 - cy) / rr;
            double d2 = u * u + v * v;
            if (d2 > 1.0) continue;
            double n = std::sqrt(1.0 - d2);
            double light = -0.5 * u - 0.6 * v + 0.62 * n;
            const char* ink = light > 0.55 ? "caramel" : light > -0.05 ? "coffee" : "roast";
            if (u < -0.2 && v < -0.2 && d2 > 0.6) ink = "cream";
            bubble.set(x, y, pal(ink));
        }
    // The shine: an L of three dots on the big bubble, one dot on the small ones, each dot a
    // square of one grid pixel.
    const int dot = scaled(1.0, k);
    int sx = (int)std::floor(cx - rr * 0.42), sy = (int)std::floor(cy - rr * 0.45);
    const bool big = r >= 12;
    for (int i = 0; i < (big ? 3 : 1); ++i) bubble.fill(sx + i * dot, sy, dot, dot, pal("foam"));
    if (big) bubble.fill(sx, sy + dot, dot, dot, pal("foam"));
    for (int i = 0; i < dot; ++i) bubble.outline(pal("outline"));
    c.blit(bubble, 0, 0);
}

}  // namespace

Canvas drawIcon(const Palette& pal, int size) {
    const double k = size / ICON_GRID;
    const int dot = scaled(1.0, k);  // one grid pixel: outlines, highlights
    Canvas icon(size, size);
    const int corner = scaled(10, k);  // radius of the rounded corners
    const int edge = scaled(2, k);     // width of the darker edge of the square
    auto inSquare = [size, corner](int x, int y, int inset) {
        int lo = inset, hi = size - 1 - inset, r = corner - inset;
        int cx = x < lo + r ? lo + r : x > hi - r ? hi - r : x;
        int cy = y < lo + r ? lo + r : y > hi - r ? hi - r : y;
        if (x < lo || x > hi || y < lo || y > hi) return false;
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= (r + 0.5) * (r + 0.5);
    };
    // A rectangle of the 64 px grid at the drawn size.
    auto box = [&](Canvas& c, double x, double y, double w, double h, const char* ink) {
        int x0 = (int)std::lround(x * k), y0 = (int)std::lround(y * k);
        int x1 = std::max(x0 + 1, (int)std::lround((x + w) * k)), y1 = std::max(y0 + 1, (int)std::lround((y + h) * k));
        c.fill(x0, y0, x1 - x0, y1 - y0, pal(ink));
    };

    // The office: the teal wall, a window with the morning sky, the desk top.
    Canvas room(size, size);
    box(room, 0, 0, 64, 64, "teal");
    box(room, 7, 8, 24, 18, "grey_light");
    box(room, 7 + 2, 8 + 2, 20, 14, "sky");
    box(room, 7 + 2, 8 + 10, 20, 6, "sky_pale");
    box(room, 18, 10, 2, 14, "grey_light");
    box(room, 0, 50, 64, 14, "caramel");
    box(room, 0, 50, 64, 2, "latte");
    box(room, 0, 56, 64, 8, "coffee");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (inSquare(x, y, edge)) icon.set(x, y, room.get(x, y));
            else if (inSquare(x, y, 0)) icon.set(x, y, pal("teal_dark"));
        }

    // The mug: white, lit from the left, full of coffee, its handle to the right.
    Canvas mug(size, size);
    const double mugX = 14, mugTop = 27, mugW = 26, mugH = 24;
    box(mug, mugX, mugTop, mugW, mugH, "foam");
    box(mug, mugX + mugW - 7, mugTop, 7, mugH, "grey_light");
    box(mug, mugX, mugTop + mugH - 3, mugW, 3, "grey_light");
    const double hx = (mugX + mugW + 5) * k, hy = (mugTop + 11) * k;  // the handle, a ring
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - hx, y + 0.5 - hy) / k;
            if (d <= 7.5 && d > 3.5 && x + 0.5 > (mugX + mugW - 1) * k) mug.set(x, y, pal(d > 5.5 ? "grey_light" : "foam"));
        }
    box(mug, mugX + 2, mugTop, mugW - 4, 4, "coffee");  // the coffee, welling over the rim
    box(mug, mugX + 4, mugTop, mugW - 12, 2, "caramel");
    box(mug, mugX + 4, mugTop + 4, 3, 6, "coffee");  // a drip down the side
    for (int i = 0; i < dot; ++i) mug.outline(pal("outline"));
    icon.blit(mug, 0, 0);

    // The bubbles it boils over with, as the game's: the big one rising from the mug.
    drawIconBubble(icon, pal, 35.0, 15.0, 11.0, k);
    if (size >= 32) drawIconBubble(icon, pal, 52.0, 23.0, 4.5, k);
    if (size >= 48) drawIconBubble(icon, pal, 14.0, 38.0, 2.5, k);
    return icon;
}

namespace {

bool writeIcon(const Canvas& icon, const Palette& pal, const std::string& path) {
    const int w = icon.width(), h = icon.height();
    std::vector<unsigned char> rgba(w * h * 4, 0);
    for (int i = 0; i < w * h; ++i) {
        Ink ink = icon.pixels()[i];
        if (ink == CLEAR) continue;  // fully transparent, colour 0
        const Colour& c = pal.colour(ink);
        rgba[i * 4] = c.r, rgba[i * 4 + 1] = c.g, rgba[i * 4 + 2] = c.b, rgba[i * 4 + 3] = 255;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool buildIcon(const std::string& assetsDir, const std::string& mediaDir) {
    Palette pal;
    if (!pal.load(assetsDir + "/palette.txt")) return false;

    const std::string iconsDir = mediaDir + "/icons";
    std::error_code error;
    std::filesystem::create_directories(iconsDir, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", iconsDir.c_str(), error.message().c_str());
        return false;
    }
    bool ok = true;
    for (int size : ICON_SIZES) {
        const Canvas icon = drawIcon(pal, size);
        ok = writeIcon(icon, pal, iconsDir + "/brewquake-" + std::to_string(size) + ".png") && ok;
        if (size == ICON_FOLDER_SIZE) ok = writeIcon(icon, pal, mediaDir + "/icon.png") && ok;
    }
    return ok;
}
