// SPDX-License-Identifier: MIT
#include "gfx_canvas.h"

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Parses the palette and the pixel grids from text, paints them on a Canvas as palette indices,
// and turns those indices into RGB only when the PNG is written. An Ink is a position in the
// palette's colour list, so a canvas makes sense only with the palette it was painted from. The
// drawing methods all end in Canvas::set, which drops pixels off the canvas, so shapes may hang
// over its edges. Bad input files are reported and return false, while an unknown colour or sprite
// name asked for by code aborts.
bool Palette::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read palette %s\n", path.c_str());
        return false;
    }
    mColours.clear();
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Colour c;
        int r, g, b;
        // The range is checked before the casts to 8 bits below, where 256 would wrap to 0. The
        // key '.' is refused because byKey answers CLEAR for it before it searches the colours.
        if (!(ls >> c.key >> c.name >> r >> g >> b) || r < 0 || g < 0 || b < 0 || r > 255 ||
            g > 255 || b > 255 || c.key == '.') {
            std::fprintf(stderr, "%s:%d: bad colour line\n", path.c_str(), lineNo);
            return false;
        }
        // writePng stores clear pixels as exactly this value, so a real colour with it could not
        // be told from transparency.
        if (r == 255 && g == 0 && b == 255) {
            std::fprintf(stderr, "%s:%d: magenta is the transparent colour\n", path.c_str(), lineNo);
            return false;
        }
        for (const Colour& o : mColours)
            if (o.key == c.key || o.name == c.name) {
                std::fprintf(stderr, "%s:%d: key or name used twice\n", path.c_str(), lineNo);
                return false;
            }
        c.r = (std::uint8_t)r;
        c.g = (std::uint8_t)g;
        c.b = (std::uint8_t)b;
        mColours.push_back(c);
    }
    if (mColours.size() > 32) {
        std::fprintf(stderr, "%s: more than 32 colours\n", path.c_str());
        return false;
    }
    return true;
}

// The ink returned is an index into mColours, so it holds only until load runs again and refills
// the list.
Ink Palette::operator()(const std::string& name) const {
    for (size_t i = 0; i < mColours.size(); ++i)
        if (mColours[i].name == name) return (Ink)i;
    std::fprintf(stderr, "unknown palette colour %s\n", name.c_str());
    std::abort();
}

// Unknown keys give -2 rather than CLEAR (-1), so that buildGraphics can reject a mistyped grid
// instead of leaving a hole in it. Neither value may be passed to colour(), which indexes without
// a check.
Ink Palette::byKey(char key) const {
    if (key == '.') return CLEAR;
    for (size_t i = 0; i < mColours.size(); ++i)
        if (mColours[i].key == key) return (Ink)i;
    return -2;
}

// Adds to `out` without clearing it, so several files can share one map and a name must be unique
// across them all. After a failure, the sprites read before it remain in the map.
bool loadGrids(const std::string& path, std::map<std::string, Grid>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string word, name;
        Grid g;
        if (!(ls >> word >> name >> g.w >> g.h) || word != "sprite" || g.w <= 0 || g.h <= 0) {
            std::fprintf(stderr, "%s:%d: expected 'sprite NAME W H'\n", path.c_str(), lineNo);
            return false;
        }
        // Rows are taken raw: a line starting with '#' is pixel data here, and a blank line fails
        // as too short.
        for (int y = 0; y < g.h; ++y) {
            if (!std::getline(in, line)) {
                std::fprintf(stderr, "%s: sprite %s ends early\n", path.c_str(), name.c_str());
                return false;
            }
            ++lineNo;
            if ((int)line.size() < g.w) {
                std::fprintf(stderr, "%s:%d: row shorter than %d\n", path.c_str(), lineNo, g.w);
                return false;
            }
            g.rows.push_back(line.substr(0, g.w));
        }
        if (out.count(name)) {
            std::fprintf(stderr, "%s: sprite %s defined twice\n", path.c_str(), name.c_str());
            return false;
        }
        out[name] = g;
    }
    return true;
}

void Canvas::fill(int x, int y, int w, int h, Ink ink) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, ink);
}

void Canvas::frame(int x, int y, int w, int h, Ink ink) {
    fill(x, y, w, 1, ink);
    fill(x, y + h - 1, w, 1, ink);
    fill(x, y, 1, h, ink);
    fill(x + w - 1, y, 1, h, ink);
}

// Bresenham's line, both ends included. From (0,0) to (3,1), dx = 3, dy = -1 and err starts at 2;
// the pixels set are (0,0), (1,0), (2,1) and (3,1).
void Canvas::line(int x0, int y0, int x1, int y1, Ink ink) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, ink);
        if (x0 == x1 && y0 == y1) break;
        // Both tests must see the same error value, so it is saved before the first one changes
        // err. When both pass, the step is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::disc(double cx, double cy, double r, Ink ink) { ellipse(cx, cy, r, r, ink); }

void Canvas::ellipse(double cx, double cy, double rx, double ry, Ink ink) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = (int)std::floor(cy - ry); y <= (int)std::ceil(cy + ry); ++y)
        for (int x = (int)std::floor(cx - rx); x <= (int)std::ceil(cx + rx); ++x) {
            // Pixels are tested at their centres, hence the 0.5. With cx = 2 and rx = 2, columns 0
            // and 3 give u = -0.75 and 0.75 and column 4 gives 1.25, so the shape is an even four
            // pixels wide.
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) set(x, y, ink);
        }
}

void Canvas::dither(int x, int y, int w, int h, Ink a, Ink b, int parity) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, ((i + j + parity) & 1) ? b : a);
}

// Mirroring changes only the source column read, so dx stays the left edge. At scale 2, source
// pixel (3,1) fills columns dx+6 to dx+7 and rows dy+2 to dy+3.
void Canvas::blit(const Canvas& src, int dx, int dy, bool mirror, int scale) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Ink ink = src.get(mirror ? src.width() - 1 - x : x, y);
            if (ink == CLEAR) continue;
            fill(dx + x * scale, dy + y * scale, scale, scale, ink);
        }
}

void Canvas::blitRegion(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Ink ink = src.get(sx + x, sy + y);
            if (ink != CLEAR) set(dx + x, dy + y, ink);
        }
}

void Canvas::grid(const Grid& g, const Palette& pal, int dx, int dy, bool mirror, Ink inkOverride) {
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            char key = g.at(mirror ? g.w - 1 - x : x, y);
            Ink ink = pal.byKey(key);
            if (ink == CLEAR) continue;
            // The override comes before the unknown-key check, so with it any key but '.' is
            // painted and none aborts.
            if (inkOverride != CLEAR) ink = inkOverride;
            if (ink < 0) {
                std::fprintf(stderr, "unknown palette key '%c' in a grid\n", key);
                std::abort();
            }
            set(dx + x, dy + y, ink);
        }
}

void Canvas::outline(Ink ink, int x0, int y0, int w, int h) {
    if (w < 0) w = mW - x0;
    if (h < 0) h = mH - y0;
    // Neighbours are looked up in a copy. Reading mPix itself would count fresh outline pixels as
    // painted and smear the ink right and down.
    std::vector<Ink> before = mPix;
    // Pixels outside the region count as clear, so a neighbouring sprite on the sheet gets no
    // outline here. The inside test must come before the index into the copy.
    auto painted = [&](int x, int y) {
        return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h && inside(x, y) &&
               before[y * mW + x] != CLEAR;
    };
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!painted(x, y) && (painted(x - 1, y) || painted(x + 1, y) || painted(x, y - 1) ||
                                   painted(x, y + 1)))
                set(x, y, ink);
}

bool Canvas::writePng(const std::string& path, const Palette& pal) const {
    std::vector<unsigned char> rgb(mW * mH * 3);
    for (int i = 0; i < mW * mH; ++i) {
        unsigned char* p = &rgb[i * 3];
        if (mPix[i] == CLEAR) {
            p[0] = 255, p[1] = 0, p[2] = 255;
        } else {
            const Colour& c = pal.colour(mPix[i]);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    if (!stbi_write_png(path.c_str(), mW, mH, 3, rgb.data(), mW * 3)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int PixelFont::write(Canvas& c, int x, int y, const std::string& text, Ink ink, int scale) const {
    for (char ch : text) {
        auto g = glyphs.find(ch);
        if (g != glyphs.end())
            for (int j = 0; j < g->second.h; ++j)
                for (int i = 0; i < g->second.w; ++i)
                    if (g->second.at(i, j) != '.') c.fill(x + i * scale, y + j * scale, scale, scale, ink);
        // A character without a glyph still moves the pen, which keeps the result in step with
        // width().
        x += cell * scale;
    }
    return x;
}

int PixelFont::width(const std::string& text, int scale) const {
    return (int)text.size() * cell * scale;
}

// The reference points into the grids map and stays valid while that entry exists.
const Grid& GfxContext::sprite(const std::string& name) const {
    auto it = grids.find(name);
    if (it == grids.end()) {
        std::fprintf(stderr, "no sprite named %s in assets/gfx\n", name.c_str());
        std::abort();
    }
    return it->second;
}

bool GfxContext::save(const Canvas& c, const std::string& file) const {
    return c.writePng(out + "/" + file, pal);
}
