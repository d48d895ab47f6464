// SPDX-License-Identifier: MIT
// The play screen: game_bg.png (the office front with its window, the two skyline backdrops,
// the cloud and far-city bands, the floor edge) and game_text.png (start banner, points).
#include <cmath>
#include <cstdint>
#include <string>

#include "gfx_canvas.h"
#include "gfx_worker.h"

namespace {

// A small fixed-seed generator, so that every build paints the same city.
struct Rng {
    std::uint32_t s;
    int next(int n) {
        s = s * 1664525u + 1013904223u;
        return (int)((s >> 8) % (std::uint32_t)n);
    }
};

// Regions of game_bg.png the play screen reads.
const int BAND_X = 256;
const int FAST_Y = 0, FAST_H = 52;
const int SLOW_Y = 52, SLOW_H = 32;
const int STRIP_Y = 85, STRIP_H = 6;
const int BACKDROP_Y = 192;
// The office window, in screen rows and columns.
const int GLASS_X = 20, GLASS_Y = 6, GLASS_W = 216, GLASS_H = 112;
const int FLOOR_Y = 154, BOARD_Y = 160;
struct Panel {  // a panel of a score board, in screen pixels
    int x, y, w, h;
};
// The demo's own score board, one wide panel for its two lines of credits; the game draws this
// region (DEMO_PLATE_SHEET_X/Y) over the score board while the demo plays.
const int DEMO_PLATE_X = 256, DEMO_PLATE_Y = 100;
const Panel DEMO_PANEL = {34, 164, 204, 26};

// A vertical sky from `inks` top to bottom, each pair of neighbours blended through a
// checkerboard band so that only palette colours are used.
void sky(Canvas& c, int x0, int y0, int w, int h, const std::vector<Ink>& inks) {
    int bands = (int)inks.size() - 1;
    for (int y = 0; y < h; ++y) {
        double t = (double)y / h * bands;
        int i = std::min((int)t, bands - 1);
        double frac = t - i;
        for (int x = 0; x < w; ++x) {
            // 4 x 4 ordered dither thresholds.
            static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
            double threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0;
            c.set(x0 + x, y0 + y, frac > threshold ? inks[i + 1] : inks[i]);
        }
    }
}

// The near city seen through the window, on a 256 x 192 backdrop. Both times of day draw the
// same towers (the generator runs the same course); dusk darkens the walls and lights windows.
void skyline(Canvas& c, bool dusk, const Palette& pal) {
    Rng rng{7};
    c.fill(0, 84, 256, 192 - 84, pal("haze"));
    Ink walls[] = {pal("grey_light"), pal("grey"), pal("teal")};
    Ink duskWalls[] = {pal("grey_dark"), pal("dusk_violet"), pal("teal_dark")};
    Ink glassDay = pal("sky_pale"), glassDark = pal("grey_dark"), lit = pal("yellow");
    int x = -6;
    while (x < 256) {
        int w = 14 + rng.next(22), top = 88 + rng.next(18), kind = rng.next(3);
        c.fill(x, top, w, 192 - top, dusk ? duskWalls[kind] : walls[kind]);
        for (int wy = top + 3; wy < 192; wy += 5)
            for (int wx = x + 2; wx + 2 < x + w; wx += 4) {
                Ink win = dusk ? (rng.next(3) == 0 ? lit : glassDark) : (rng.next(4) == 0 ? glassDark : glassDay);
                c.fill(wx, wy, 2, 3, win);
            }
        if (rng.next(3) == 0) {  // a roof mast, with a warning light at dusk
            c.fill(x + w / 2, top - 5, 1, 5, dusk ? pal("grey_dark") : pal("grey"));
            if (dusk) c.set(x + w / 2, top - 6, pal("red"));
        }
        x += w + rng.next(3);
    }
}

Canvas backdrop(bool dusk, const Palette& pal) {
    Canvas c(256, 192);
    if (dusk) {
        sky(c, 0, 0, 256, 96, {pal("night"), pal("dusk_violet"), pal("dusk_rose"), pal("dusk_orange")});
        // the sun setting behind the city, and the first stars
        c.disc(150, 54, 14, pal("dusk_orange"));
        c.disc(150, 54, 11, pal("yellow"));
        c.disc(150, 54, 7, pal("cream"));
        Rng rng{99};
        for (int i = 0; i < 24; ++i) {
            // Two draws in one call's arguments would come in the compiler's order; row first.
            const int y = rng.next(30);
            const int x = rng.next(256);
            c.set(x, y, pal("foam"));
        }
    } else {
        sky(c, 0, 0, 256, 96, {pal("sky_deep"), pal("sky"), pal("sky_pale"), pal("sky_pale")});
        c.disc(196, 30, 11, pal("yellow"));
        c.disc(196, 30, 7, pal("cream"));
    }
    skyline(c, dusk, pal);
    return c;
}

// A puffy cloud in the fast band, wrapped around the band's width so that the two copies join;
// its lower edge is shaded.
void cloud(Canvas& c, int cx, int cy, int size, const Palette& pal) {
    struct Puff {
        double dx, dy, r;
    };
    const Puff puffs[] = {{0, 0, 1.0}, {-1.1, 0.35, 0.75}, {1.15, 0.3, 0.8}, {0.45, -0.5, 0.75}, {-0.5, -0.3, 0.6}};
    Canvas shape(256, FAST_H);
    for (const Puff& p : puffs)
        for (int wrap = -1; wrap <= 1; ++wrap)
            shape.disc(cx + p.dx * size + wrap * 256, cy + p.dy * size, p.r * size, 0);
    const int shade = std::max(1, size / 4);
    for (int y = 0; y < FAST_H; ++y)
        for (int x = 0; x < 256; ++x) {
            if (shape.get(x, y) == CLEAR) continue;
            bool lit = shape.get(x, y + shade) != CLEAR;
            c.set(BAND_X + x, FAST_Y + y, lit ? pal("foam") : pal("grey_light"));
        }
}

void bands(Canvas& c, const Palette& pal) {
    cloud(c, 30, 20, 9, pal);
    cloud(c, 112, 34, 6, pal);
    cloud(c, 176, 14, 8, pal);
    cloud(c, 232, 38, 5, pal);
    // The far city: flat towers in haze, standing on the bottom of the band.
    Rng rng{3};
    Ink haze = pal("haze"), shade = pal("grey");
    int x = 0;
    while (x < 256) {
        int w = std::min(8 + rng.next(18), 256 - x), h = 6 + rng.next(24);
        c.fill(BAND_X + x, SLOW_Y + SLOW_H - h, w, h, haze);
        if (w > 10) c.fill(BAND_X + x + 2, SLOW_Y + SLOW_H - h + 2, 1, h - 2, shade);
        for (int wy = SLOW_Y + SLOW_H - h + 3; wy < SLOW_Y + SLOW_H - 2; wy += 4)  // faint windows
            for (int wx = x + 5; wx + 2 < x + w; wx += 3)
                if (rng.next(3)) c.set(BAND_X + wx, wy, shade);
        if (h > 20 && rng.next(2)) c.fill(BAND_X + x + w / 2, SLOW_Y + SLOW_H - h - 3, 1, 3, haze);
        x += w;
    }
    // Two frames of the floor edge: planks with a row of lamps that blink in turn.
    for (int frame = 0; frame < 2; ++frame) {
        int y = STRIP_Y + frame * STRIP_H;
        c.fill(BAND_X, y, 256, 1, pal("latte"));
        c.fill(BAND_X, y + 1, 256, 4, pal("caramel"));
        c.fill(BAND_X, y + 5, 256, 1, pal("roast"));
        for (int px = 0; px < 256; px += 32) c.fill(BAND_X + px + 31, y + 1, 1, 4, pal("coffee"));
        for (int px = 0; px < 256; px += 16) {
            bool on = ((px / 16) + frame) % 2 == 0;
            c.fill(BAND_X + px + 7, y + 2, 2, 2, on ? pal("yellow") : pal("roast"));
        }
    }
}

// The office front's furniture is lit like the backdrop, from the top left: each piece is drawn
// on its own canvas with a light top and left edge, a shaded right and bottom, and then outlined
// against the wall.

// A desk with a monitor, seen from behind the window wall.
Canvas desk(const Palette& pal) {
    Canvas c(38, 34);
    const int x = 1, y = 15;  // the desk top's left end
    c.fill(x, y, 36, 3, pal("caramel"));
    c.fill(x, y, 36, 1, pal("latte"));
    c.fill(x, y + 3, 36, 1, pal("coffee"));
    for (int leg : {x + 2, x + 31}) {
        c.fill(leg, y + 4, 3, FLOOR_Y - 136 - 4, pal("roast"));
        c.fill(leg, y + 4, 1, FLOOR_Y - 136 - 4, pal("coffee"));
    }
    c.fill(x + 8, y - 14, 18, 13, pal("grey_light"));  // the monitor
    c.fill(x + 8, y - 14, 18, 1, pal("foam"));
    c.fill(x + 25, y - 13, 1, 12, pal("grey"));
    c.fill(x + 9, y - 2, 16, 1, pal("grey"));
    c.fill(x + 10, y - 12, 14, 9, pal("teal_dark"));
    c.fill(x + 11, y - 11, 5, 1, pal("teal"));
    c.set(x + 11, y - 10, pal("teal"));
    c.fill(x + 14, y - 1, 6, 1, pal("grey"));  // its foot
    c.outline(pal("outline"));
    return c;
}

// The office clock, stuck at a quarter past nine.
Canvas clock(const Palette& pal) {
    Canvas c(17, 17);
    const double cx = 8.5, cy = 8.5;
    c.disc(cx, cy, 7, pal("grey"));  // the rim, lit at the top left
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            if (c.get(x, y) != CLEAR && x + y < 14) c.set(x, y, pal("grey_light"));
    c.disc(cx, cy, 5.6, pal("foam"));
    for (int y = 0; y < 17; ++y)  // the face's shadow under the rim, bottom right
        for (int x = 0; x < 17; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= 5.6 * 5.6 && dx * dx + dy * dy > 4.4 * 4.4 && dx + dy > 2) c.set(x, y, pal("grey_light"));
        }
    for (int h = 0; h < 4; ++h) {  // the hour marks
        const int mark[4][2] = {{8, 4}, {12, 8}, {8, 12}, {4, 8}};
        c.set(mark[h][0], mark[h][1], pal("grey"));
    }
    c.line(8, 8, 8, 4, pal("outline"));
    c.line(8, 8, 11, 8, pal("outline"));
    c.set(8, 8, pal("red"));
    c.outline(pal("outline"));
    return c;
}

// A potted plant: a clay pot with a lit rim, leaves shaded under their tops.
Canvas plant(const Palette& pal) {
    Canvas c(16, 26);
    const int potX = 3, potY = 12;
    c.fill(potX, potY, 10, 14, pal("caramel"));
    c.fill(potX, potY, 10, 2, pal("latte"));  // the rim
    c.fill(potX + 8, potY + 2, 2, 12, pal("coffee"));
    c.fill(potX, potY + 2, 10, 1, pal("roast"));
    c.fill(potX + 1, potY + 3, 1, 10, pal("latte"));
    Canvas leaves(16, 26);
    const double puffs[][3] = {{5.0, 8.5, 3.2}, {9.5, 6.0, 3.4}, {12.0, 9.5, 2.8}, {7.5, 4.0, 2.6}, {3.5, 10.5, 2.2}};
    for (const auto& p : puffs) leaves.disc(p[0], p[1], p[2], pal("green"));
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 16; ++x)
            // the top edge of each clump in the light, the rest of the underside in shade
            if (leaves.get(x, y) != CLEAR && leaves.get(x, y - 2) != CLEAR &&
                leaves.get(x + 1, y + 1) == CLEAR)
                leaves.set(x, y, pal("teal_dark"));
    c.blit(leaves, 0, 0);
    c.outline(pal("outline"));
    return c;
}

// The coffee machine that started it all.
Canvas machine(const Palette& pal) {
    Canvas c(22, 44);
    const int x = 1, y = 1;
    c.fill(x, y, 20, 42, pal("grey"));
    c.fill(x, y, 20, 1, pal("grey_light"));
    c.fill(x, y, 1, 42, pal("grey_light"));
    c.fill(x + 18, y + 1, 2, 41, pal("grey_dark"));
    c.fill(x + 2, y + 4, 14, 10, pal("grey_dark"));  // the panel
    c.fill(x + 2, y + 13, 14, 1, pal("grey_light"));
    c.fill(x + 4, y + 6, 4, 2, pal("red"));
    c.fill(x + 10, y + 6, 4, 2, pal("yellow"));
    c.fill(x + 12, y + 10, 2, 3, pal("outline"));  // the coin slot that would not give change
    c.fill(x + 5, y + 18, 10, 10, pal("espresso"));  // the alcove
    c.fill(x + 5, y + 18, 10, 1, pal("outline"));
    c.fill(x + 9, y + 19, 2, 2, pal("grey_light"));  // the spout
    c.fill(x + 8, y + 22, 4, 5, pal("cream"));  // a cup under it
    c.fill(x + 11, y + 22, 1, 5, pal("latte"));
    c.fill(x + 4, y + 28, 12, 1, pal("grey_light"));  // the drip tray
    c.outline(pal("outline"));
    return c;
}

// The score board under the field: a dark plate with bolts and its panels, drawn with its top at
// (x0, y0) of the sheet.
void scoreBoard(Canvas& c, int x0, int y0, const std::vector<Panel>& panels, const Palette& pal) {
    Ink ink = pal("outline");
    c.fill(x0, y0, 256, 32, pal("espresso"));
    c.fill(x0, y0, 256, 1, ink);
    c.fill(x0, y0 + 1, 256, 1, pal("roast"));
    c.fill(x0, y0 + 31, 256, 1, ink);
    for (const Panel& b : panels) {
        c.fill(x0 + b.x, y0 + b.y - BOARD_Y, b.w, b.h, ink);
        c.frame(x0 + b.x, y0 + b.y - BOARD_Y, b.w, b.h, pal("coffee"));
    }
    // bolts in the corners of the board
    for (int x : {4, 250}) {
        c.fill(x0 + x, y0 + 6, 2, 2, pal("caramel"));
        c.fill(x0 + x, y0 + 24, 2, 2, pal("caramel"));
    }
}

void front(Canvas& c, const Palette& pal) {
    Ink wall = pal("teal"), wallDark = pal("teal_dark"), ink = pal("outline");
    c.fill(0, 0, 256, FLOOR_Y, wall);
    // wall panels
    for (int x = 4; x < 256; x += 24) c.fill(x, 0, 1, FLOOR_Y, wallDark);
    // the ceiling beam with its strip lights
    c.fill(0, 0, 256, 4, pal("grey_dark"));
    c.fill(0, 4, 256, 1, ink);
    for (int x = 24; x < 256; x += 52) c.fill(x, 1, 14, 2, pal("foam"));
    // the window: frame, transparent glass, two mullions and a transom
    c.fill(GLASS_X - 4, GLASS_Y - 2, GLASS_W + 8, GLASS_H + 6, pal("grey_light"));
    c.frame(GLASS_X - 4, GLASS_Y - 2, GLASS_W + 8, GLASS_H + 6, ink);
    c.fill(GLASS_X - 4, GLASS_Y + GLASS_H + 1, GLASS_W + 8, 2, pal("grey"));  // the sill
    c.fill(GLASS_X, GLASS_Y, GLASS_W, GLASS_H, CLEAR);
    for (int i = 1; i < 3; ++i) {
        int mx = GLASS_X + i * GLASS_W / 3 - 1;
        c.fill(mx, GLASS_Y, 2, GLASS_H, pal("grey_light"));
        c.fill(mx - 1, GLASS_Y, 1, GLASS_H, ink);
        c.fill(mx + 2, GLASS_Y, 1, GLASS_H, ink);
    }
    // furniture against the wall under the window
    c.blit(desk(pal), 27, 121);
    c.blit(desk(pal), 149, 121);
    c.blit(clock(pal), 74, 122);
    c.blit(plant(pal), 97, 128);
    c.blit(machine(pal), 213, 111);
    // the floor, under the blinking edge
    c.fill(0, FLOOR_Y, 256, BOARD_Y - FLOOR_Y, pal("caramel"));
    scoreBoard(c, 0, BOARD_Y, {{34, 166, 60, 22}, {104, 166, 48, 22}, {154, 166, 84, 22}}, pal);
}

// The points pop-ups: yellow numbers with a dark edge, centred in their w x 9 region.
void points(GfxContext& ctx, Canvas& c, int x0, int w, const std::string& text) {
    const int h = 9;
    Canvas cell(w, h);
    int width = 0;
    for (char ch : text) width += ctx.sprite(ch == '.' ? "pts_dot" : std::string("pts_") + ch).w + 1;
    width -= 1;
    int x = (w - width) / 2;
    for (char ch : text) {
        const Grid& g = ctx.sprite(ch == '.' ? "pts_dot" : std::string("pts_") + ch);
        cell.grid(g, ctx.pal, x, 1);
        x += g.w + 1;
    }
    cell.outline(ctx.pal("outline"));
    c.blit(cell, x0, 20);
}

}  // namespace

bool buildPlayScreen(GfxContext& ctx) {
    const Palette& pal = ctx.pal;
    Canvas bg(512, 384);
    front(bg, pal);
    bands(bg, pal);
    scoreBoard(bg, DEMO_PLATE_X, DEMO_PLATE_Y, {DEMO_PANEL}, pal);
    // Play starts on the morning (left) and cross-fades to dusk (right) as the score grows.
    bg.blit(backdrop(false, pal), 0, BACKDROP_Y);
    bg.blit(backdrop(true, pal), 256, BACKDROP_Y);

    Canvas text(109, 29);
    // The start banner: a red sign with a bright "GET READY!" crossing the field.
    text.fill(1, 1, 107, 18, pal("red"));
    text.frame(0, 0, 109, 20, pal("outline"));
    text.fill(2, 2, 105, 1, pal("dusk_orange"));
    text.fill(2, 17, 105, 1, pal("espresso"));
    const std::string banner = "GET READY!";
    int bx = (109 - ctx.font8.width(banner)) / 2 + 1;
    ctx.font8.write(text, bx + 1, 7, banner, pal("outline"));
    ctx.font8.write(text, bx, 6, banner, pal("yellow"));
    points(ctx, text, 0, 26, "1.000");
    points(ctx, text, 26, 28, "2.500");
    points(ctx, text, 54, 28, "5.000");
    return ctx.save(bg, "game_bg.png") && ctx.save(text, "game_text.png");
}
