// SPDX-License-Identifier: MIT
// Pixel canvases in palette colours, the palette itself, the pixel-grid sources of assets/gfx and
// PNG output. Every picture of the game is painted on a Canvas and written by writePng.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Index of a palette colour; CLEAR is the transparent pixel (written as magenta).
using Ink = int;
const Ink CLEAR = -1;

struct Colour {
    std::string name;
    char key;
    std::uint8_t r, g, b;
};

// The palette of assets/palette.txt: at most 32 named colours, none of them magenta.
class Palette {
public:
    bool load(const std::string& path);
    Ink operator()(const std::string& name) const;  // aborts on an unknown name
    Ink byKey(char key) const;                      // CLEAR for '.', -2 when unknown
    const Colour& colour(Ink ink) const { return mColours[ink]; }
    int size() const { return (int)mColours.size(); }

private:
    std::vector<Colour> mColours;
};

// A pixel grid read from a source file: rows of characters, '.' transparent.
struct Grid {
    int w = 0, h = 0;
    std::vector<std::string> rows;
    char at(int x, int y) const { return rows[y][x]; }
};

// Reads every "sprite NAME W H" block of a grid file (lines starting with # are comments).
bool loadGrids(const std::string& path, std::map<std::string, Grid>& out);

class Canvas {
public:
    Canvas(int w, int h) : mW(w), mH(h), mPix(w * h, CLEAR) {}
    int width() const { return mW; }
    int height() const { return mH; }

    Ink get(int x, int y) const { return inside(x, y) ? mPix[y * mW + x] : CLEAR; }
    void set(int x, int y, Ink ink) {
        if (inside(x, y)) mPix[y * mW + x] = ink;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < mW && y < mH; }

    void fill(int x, int y, int w, int h, Ink ink);
    void frame(int x, int y, int w, int h, Ink ink);  // one-pixel rectangle border
    void line(int x0, int y0, int x1, int y1, Ink ink);
    void disc(double cx, double cy, double r, Ink ink);
    void ellipse(double cx, double cy, double rx, double ry, Ink ink);
    // Two inks in a checkerboard; parity picks which one lands on even squares.
    void dither(int x, int y, int w, int h, Ink a, Ink b, int parity = 0);

    // Copies another canvas (transparent pixels skipped), optionally mirrored or scaled up.
    void blit(const Canvas& src, int dx, int dy, bool mirror = false, int scale = 1);
    void blitRegion(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
    // Paints a grid with the palette keys; inkOverride replaces every non-clear key.
    void grid(const Grid& g, const Palette& pal, int dx, int dy, bool mirror = false,
              Ink inkOverride = CLEAR);
    // Surrounds every painted pixel by an outline pixel where the canvas is clear (4-neighbours).
    void outline(Ink ink, int x = 0, int y = 0, int w = -1, int h = -1);

    bool writePng(const std::string& path, const Palette& pal) const;
    const std::vector<Ink>& pixels() const { return mPix; }

private:
    int mW, mH;
    std::vector<Ink> mPix;
};

// The fixed 8 x 8 font of font_white/font_black, used also to letter the scenes.
struct PixelFont {
    int cell = 8;  // also the advance of every glyph
    std::map<char, Grid> glyphs;
    // Draws text with its top-left at (x, y); returns the pen position after it.
    int write(Canvas& c, int x, int y, const std::string& text, Ink ink, int scale = 1) const;
    int width(const std::string& text, int scale = 1) const;
};

// Everything the picture builders share while they run.
struct GfxContext {
    std::string assets;  // assets/ folder
    std::string out;     // media/gfx folder
    Palette pal;
    PixelFont font8;
    std::map<char, Grid> font10;  // the variable font's glyphs, also the title's letter shapes
    std::map<std::string, Grid> grids;  // every sprite of the grid files, by name
    const Grid& sprite(const std::string& name) const;
    bool save(const Canvas& c, const std::string& file) const;
};

// Builders, one per group of sheets. Each writes its PNG files and returns false on failure.
bool buildFonts(GfxContext& ctx);
bool buildSprites(GfxContext& ctx);
bool buildPlayScreen(GfxContext& ctx);
bool buildScreens(GfxContext& ctx);

// The desktop icon drawn at size x size pixels (the media tool writes it at every size a desktop
// asks for).
Canvas drawIcon(const Palette& pal, int size);
