// SPDX-License-Identifier: MIT
// The screens around play: logo.png (our studio mark), intro.png (six story panels),
// title.png (the two title words, the background tile, the dust clouds) and menu.png.
#include <cmath>
#include <string>

#include "gfx_canvas.h"
#include "gfx_worker.h"

namespace {

const int PANEL_W = 128, PANEL_H = 96;
const int PANEL_FLOOR = 74;  // first floor row of every story panel

// ---- Story panels ---------------------------------------------------------------------------

// A speech or thought balloon with a few characters of the 8 x 8 font inside, its tail (or
// for a thought, two small puffs) pointing at (tailX, tailY).
void speech(GfxContext& ctx, Canvas& c, int x, int y, const std::string& text, int tailX, int tailY,
            bool thought = false) {
    const Palette& pal = ctx.pal;
    Ink paper = pal("foam");
    int w = ctx.font8.width(text) + 6, h = 13;
    Canvas b(c.width(), c.height());
    b.fill(x + 1, y, w - 2, h, paper);
    b.fill(x, y + 1, w, h - 2, paper);
    int baseX = x + w / 2, baseY = y + h - 1;
    if (thought) {
        b.disc((tailX + baseX) / 2.0, (tailY + baseY) / 2.0 + 1, 2.2, paper);
        b.disc(tailX, tailY, 1.4, paper);
    } else {
        for (int i = 0; i <= 16; ++i) {  // a tapering tail
            double t = i / 16.0;
            int ax = (int)std::lround(baseX - 3 + (tailX - baseX + 3) * t);
            int bx = (int)std::lround(baseX + 2 + (tailX - baseX - 2) * t);
            int ty = (int)std::lround(baseY + (tailY - baseY) * t);
            b.line(ax, ty, bx, ty, paper);
        }
    }
    b.outline(pal("outline"));
    c.blit(b, 0, 0);
    ctx.font8.write(c, x + 3, y + 3, text, pal("outline"));
}

// The room every panel is drawn in, from the same camera: a wall with a window and the
// calendar of the year 2000, the desk with its computer on the left, the coffee machine on the
// right, the floor.
void room(GfxContext& ctx, Canvas& c) {
    const Palette& pal = ctx.pal;
    Ink ink = pal("outline");
    c.fill(0, 0, PANEL_W, PANEL_FLOOR, pal("teal"));
    for (int x = 6; x < PANEL_W; x += 16) c.fill(x, 0, 1, PANEL_FLOOR, pal("teal_dark"));
    c.fill(0, PANEL_FLOOR, PANEL_W, PANEL_H - PANEL_FLOOR, pal("caramel"));
    for (int y = PANEL_FLOOR + 4; y < PANEL_H; y += 6) c.fill(0, y, PANEL_W, 1, pal("coffee"));
    c.fill(0, PANEL_FLOOR, PANEL_W, 1, pal("roast"));
    // window with a morning sky
    c.fill(34, 8, 40, 28, pal("grey_light"));
    c.fill(36, 10, 36, 24, pal("sky"));
    c.fill(36, 26, 36, 8, pal("sky_pale"));
    c.fill(44, 24, 6, 10, pal("haze"));
    c.fill(52, 20, 8, 14, pal("haze"));
    c.fill(62, 26, 6, 8, pal("haze"));
    c.fill(53, 10, 1, 24, pal("grey_light"));
    c.frame(34, 8, 40, 28, ink);
    // desk and computer
    c.fill(2, 52, 34, 3, pal("coffee"));
    c.fill(2, 55, 34, 1, pal("roast"));
    c.fill(4, 56, 3, PANEL_FLOOR - 56, pal("roast"));
    c.fill(31, 56, 3, PANEL_FLOOR - 56, pal("roast"));
    c.fill(8, 36, 20, 16, pal("grey_light"));
    c.fill(10, 38, 16, 11, pal("teal_dark"));
    c.fill(11, 39, 7, 1, pal("green"));
    c.fill(11, 41, 10, 1, pal("green"));
    c.fill(11, 43, 5, 1, pal("green"));
    c.frame(8, 36, 20, 16, ink);
    c.fill(12, 51, 14, 2, pal("grey"));
    c.fill(77, 8, 22, 16, pal("foam"));
    c.fill(77, 8, 22, 4, pal("red"));
    c.frame(77, 8, 22, 16, ink);
    int x = 79;
    for (const char* digit : {"pts_2", "pts_0", "pts_0", "pts_0"}) {
        c.grid(ctx.sprite(digit), pal, x, 14, false, ink);
        x += ctx.sprite(digit).w + 1;
    }
    // the coffee machine
    c.fill(98, 24, 26, 50, pal("grey"));
    c.fill(98, 24, 26, 6, pal("grey_dark"));
    c.fill(101, 33, 20, 9, pal("grey_dark"));
    c.fill(103, 35, 7, 2, pal("red"));
    c.fill(112, 35, 3, 2, pal("yellow"));
    c.fill(117, 35, 2, 5, pal("outline"));  // the coin slot
    c.fill(103, 46, 14, 16, pal("espresso"));
    c.fill(100, 64, 22, 3, pal("grey_light"));
    c.frame(98, 24, 26, 50, ink);
}

void worker(Canvas& c, const Palette& pal, WorkerPose pose, WorkerLegs legs, int f, int x, bool mirror = false) {
    c.blit(workerWhole(pal, pose, legs, f), x, PANEL_FLOOR + 14 - 48, mirror, 2);
}

// A bubble of coffee foam, as the balloons of the game.
void bubble(Canvas& c, const Palette& pal, double x, double y, double r, const char* base) {
    c.disc(x, y, r + 1, pal("outline"));
    c.disc(x, y, r, pal(base));
    c.disc(x - r * 0.3, y - r * 0.3, r * 0.45, pal("latte"));
    c.set((int)(x - r * 0.45), (int)(y - r * 0.5), pal("foam"));
}

void panelFrame(Canvas& c, const Palette& pal) {
    c.frame(0, 0, PANEL_W, PANEL_H, pal("outline"));
    c.frame(1, 1, PANEL_W - 2, PANEL_H - 2, pal("cream"));
    c.frame(2, 2, PANEL_W - 4, PANEL_H - 4, pal("outline"));
}

Canvas storyPanel(GfxContext& ctx, int n) {
    const Palette& pal = ctx.pal;
    Canvas c(PANEL_W, PANEL_H);
    room(ctx, c);
    switch (n) {
        case 0:  // an ordinary day in 2000: at the desk, calm
            worker(c, pal, WorkerPose::STAND, WorkerLegs::STAND, 0, 26);
            break;
        case 1:  // off to make a coffee, mug in hand
            worker(c, pal, WorkerPose::MUG, WorkerLegs::WALK, 0, 48);
            for (int i = 0; i < 3; ++i) c.fill(40 - i * 2, 58 + i * 5, 8, 1, pal("foam"));
            speech(ctx, c, 46, 12, "HEY!", 68, 42);
            break;
        case 2:  // the cry of alarm
            worker(c, pal, WorkerPose::SHOUT, WorkerLegs::STAND, 0, 52);
            for (int i = 0; i < 6; ++i) {  // alarm strokes around the head
                double a = -2.9 + i * 0.55;
                c.line(76 + (int)(std::cos(a) * 21), 52 + (int)(std::sin(a) * 21), 76 + (int)(std::cos(a) * 27),
                       52 + (int)(std::sin(a) * 27), pal("yellow"));
            }
            speech(ctx, c, 50, 8, "!!!", 72, 42);
            break;
        case 3:  // patting the pockets at the machine: no change
            worker(c, pal, WorkerPose::POCKETS, WorkerLegs::STAND, 1, 60);
            for (int px : {74, 92}) {  // pockets turned out, empty
                c.fill(px, 72, 4, 4, pal("foam"));
                c.frame(px - 1, 72, 6, 5, pal("outline"));
                c.fill(px, 72, 4, 4, pal("foam"));
            }
            speech(ctx, c, 62, 6, "?", 80, 32, true);
            break;
        case 4:  // losing temper with the machine
            worker(c, pal, WorkerPose::ANGRY, WorkerLegs::KICK, 1, 56);
            speech(ctx, c, 46, 12, "#@!", 74, 44);
            for (int i = 0; i < 3; ++i) {
                c.line(96, 30 + i * 10, 93, 34 + i * 10, pal("foam"));
                c.line(126, 30 + i * 10, 123, 34 + i * 10, pal("foam"));
            }
            break;
        case 5:  // the machine bubbles over
            worker(c, pal, WorkerPose::SHOUT, WorkerLegs::STAND, 1, 36);
            // a puddle under the spout, bubbles welling out of it and rising through the room
            c.ellipse(110, 75, 16, 2.5, pal("roast"));
            bubble(c, pal, 110, 58, 4, "coffee");
            bubble(c, pal, 104, 50, 3, "caramel");
            bubble(c, pal, 96, 40, 7, "roast");
            bubble(c, pal, 114, 30, 6, "caramel");
            bubble(c, pal, 84, 22, 9, "roast");
            bubble(c, pal, 108, 12, 5, "coffee");
            bubble(c, pal, 62, 14, 5, "caramel");
            bubble(c, pal, 40, 8, 3, "latte");
            bubble(c, pal, 120, 66, 3, "latte");
            bubble(c, pal, 70, 32, 3, "coffee");
            break;
    }
    panelFrame(c, pal);
    return c;
}

// ---- Logo -----------------------------------------------------------------------------------

bool buildLogo(GfxContext& ctx) {
    const Palette& pal = ctx.pal;
    Canvas c(256, 192);
    c.fill(0, 0, 256, 192, pal("night"));
    // A cup seen from the side with a crack through it, steam rising in three curls.
    const int cx = 128, top = 52;
    c.fill(cx - 22, top, 44, 36, pal("outline"));
    c.fill(cx - 20, top, 40, 34, pal("cream"));
    c.fill(cx - 20, top, 40, 4, pal("roast"));
    c.fill(cx - 20, top + 24, 40, 10, pal("latte"));
    c.disc(cx + 25, top + 16, 9, pal("outline"));
    c.disc(cx + 25, top + 16, 7, pal("cream"));
    c.disc(cx + 25, top + 16, 4, pal("night"));
    c.fill(cx - 30, top + 36, 60, 4, pal("outline"));
    c.fill(cx - 28, top + 37, 56, 2, pal("caramel"));
    const int crack[][2] = {{4, 4}, {0, 10}, {6, 16}, {2, 22}, {8, 28}, {5, 34}};
    for (int i = 0; i + 1 < 6; ++i)
        c.line(cx + crack[i][0] - 4, top + crack[i][1], cx + crack[i + 1][0] - 4, top + crack[i + 1][1],
               pal("outline"));
    for (int s = -1; s <= 1; ++s)
        for (int y = 0; y < 18; ++y) {
            int x = cx + s * 12 + (int)std::lround(std::sin(y * 0.5 + s) * 2.5);
            c.fill(x, top - 24 + y, 2, 1, pal("grey_light"));
        }
    const std::string name = "BREWQUAKE";
    int w = ctx.font8.width(name, 2);
    ctx.font8.write(c, (256 - w) / 2 + 2, 110, name, pal("espresso"), 2);
    ctx.font8.write(c, (256 - w) / 2, 108, name, pal("caramel"), 2);
    const std::string team = "T E A M";
    int tw = ctx.font8.width(team);
    ctx.font8.write(c, (256 - tw) / 2, 132, team, pal("cream"));
    c.fill(64, 144, 128, 1, pal("roast"));
    return ctx.save(c, "logo.png");
}

// ---- Title ----------------------------------------------------------------------------------

// A title word in block letters: each glyph of the 8 x 8 font (7 x 7 ink) stretched into a
// w x h box, letters `gap` apart and each lifted by its entry of `lift`. The result is a mask.
Canvas blockWord(GfxContext& ctx, const std::string& word, int w, int h, int gap, const int* lift) {
    const int margin = 4;
    int width = (int)word.size() * (w + gap) - gap;
    Canvas c(width + 2 * margin, h + 2 * margin + 4);
    for (size_t i = 0; i < word.size(); ++i) {
        const Grid& g = ctx.font8.glyphs.at(word[i]);
        int x0 = margin + (int)i * (w + gap), y0 = margin + 2 - (lift ? lift[i] : 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (g.at(x * 7 / w, y * 7 / h) != '.') c.set(x0 + x, y0 + y, 0);
    }
    return c;
}

// Paints a word mask in two tones with a lit top edge and a shaded bottom edge.
Canvas paintWord(const Canvas& mask, Ink top, Ink bottom, Ink lit, Ink shade) {
    Canvas out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.get(x, y) == CLEAR) continue;
            Ink fill = y < mask.height() / 2 ? top : bottom;
            if (mask.get(x, y - 1) == CLEAR) fill = lit;
            else if (mask.get(x, y + 1) == CLEAR) fill = shade;
            out.set(x, y, fill);
        }
    return out;
}

bool buildTitle(GfxContext& ctx) {
    const Palette& pal = ctx.pal;
    Canvas sheet(272, 94);
    Ink ink = pal("outline");

    // BREW: roasted browns with a cream top edge and a dark drop shadow.
    {
        Canvas mask = blockWord(ctx, "BREW", 36, 35, 3, nullptr);
        Canvas word = paintWord(mask, pal("caramel"), pal("coffee"), pal("cream"), pal("roast"));
        for (int i = 0; i < 3; ++i) word.outline(ink);
        Canvas shadowed(word.width() + 2, word.height() + 2);
        shadowed.blit(word, 2, 2);
        for (int y = 0; y < shadowed.height(); ++y)
            for (int x = 0; x < shadowed.width(); ++x)
                if (shadowed.get(x, y) != CLEAR) shadowed.set(x, y, pal("night"));
        shadowed.blit(word, 0, 0);
        sheet.blit(shadowed, (167 - shadowed.width()) / 2, (46 - shadowed.height()) / 2);
    }
    // QUAKE: hot yellow to orange, the letters knocked out of line and broken by one jagged
    // crack that runs across the whole word, its upper half slipped left and its lower half right.
    {
        const int lift[] = {0, 2, -1, 1, -2};
        Canvas mask = blockWord(ctx, "QUAKE", 24, 35, 2, lift);
        // The crack's corners: x, then y as an offset from the row it follows, low enough in the
        // letters to miss their middle bars.
        const int crack[][2] = {{0, -3}, {9, 1}, {17, -2}, {27, 2}, {38, -1}, {46, 3}, {57, -1}, {66, 2},
                                {78, -2}, {87, 2}, {97, -1}, {108, 3}, {117, 0}, {127, 3}, {136, 1}};
        const int corners = sizeof crack / sizeof crack[0];
        const double middle = mask.height() * 0.64;
        auto crackY = [&](int x) {
            int i = 0;
            while (i + 2 < corners && crack[i + 1][0] <= x) ++i;
            double t = double(x - crack[i][0]) / (crack[i + 1][0] - crack[i][0]);
            return middle + crack[i][1] + (crack[i + 1][1] - crack[i][1]) * t;
        };
        Canvas whole = paintWord(mask, pal("yellow"), pal("dusk_orange"), pal("foam"), pal("red"));
        for (int i = 0; i < 3; ++i) whole.outline(ink);
        // The crack is one dark row a column; where the halves slip apart the dark shows through.
        Canvas word(whole.width(), whole.height());
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (whole.get(x, y) != CLEAR) word.set(x, y, ink);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                Ink here = whole.get(x, y);
                double off = y + 0.5 - crackY(x);
                if (here == CLEAR || std::fabs(off) <= 0.5) continue;
                bool below = off > 0;
                // the lower half's broken edge catches the light
                if (here != ink && below && std::fabs(off - 1.0) <= 0.5) here = pal("foam");
                word.set(x + (below ? 1 : -1), y, here);
            }
        sheet.blit(word, (137 - word.width()) / 2, 46 + (46 - word.height()) / 2);
    }
    // The background tile: beans and cups in low contrast, placed so the tile repeats seamlessly.
    {
        const int tx = 192;
        sheet.fill(tx, 0, 64, 64, pal("tile"));
        auto bean = [&](int x, int y) {
            sheet.ellipse(tx + x, y, 4, 3, pal("tile_light"));
            sheet.line(tx + x - 2, y, tx + x + 2, y - 1, pal("tile"));
        };
        auto cup = [&](int x, int y) {
            sheet.fill(tx + x, y, 7, 6, pal("tile_light"));
            sheet.fill(tx + x + 7, y + 1, 2, 3, pal("tile_light"));
            sheet.fill(tx + x + 1, y + 1, 5, 1, pal("tile"));
        };
        bean(12, 12);
        bean(44, 28);
        bean(20, 48);
        cup(40, 6);
        cup(6, 26);
        cup(44, 46);
    }
    // Dust clouds: seven frames each, puffing up from the ground and thinning out; the left one
    // drifts left, the right one right. The title keeps showing the last frame for as long as it
    // stays, so that frame is only three settled specks in the tile's own light colour.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int DUST_FRAMES = 7;
    const int dustKept[DUST_FRAMES] = {16, 16, 16, 10, 6, 3, 0};  // of every 16 pixels of the puff
    for (int side = 0; side < 2; ++side)
        for (int f = 0; f < DUST_FRAMES; ++f) {
            const int dustY = side == 0 ? 66 : 80;
            if (f == DUST_FRAMES - 1) {
                const int specks[][2] = {{4, 12}, {9, 13}, {12, 11}};
                for (const auto& s : specks)
                    sheet.set(160 + 16 * f + (side == 0 ? s[0] : 15 - s[0]), dustY + s[1], pal("tile_light"));
                continue;
            }
            double t = f / 6.0, drift = (side == 0 ? -1 : 1) * t * 3.0;
            Canvas mask(16, 14);
            for (int i = 0; i < 5; ++i) {
                double dx = (i - 2) * (1.4 + 1.0 * t) + drift;
                double dy = -(i == 2 ? 2.5 : (i % 2 ? 1.5 : 0.5)) * (0.8 + 1.6 * t);
                mask.disc(8 + dx, 10 + dy, 2.2 + 2.0 * t - (i % 2 ? 0 : 0.4), 0);
            }
            Canvas puff(16, 14);
            Ink core = f < 4 ? pal("cream") : pal("latte"), edge = f < 4 ? pal("latte") : pal("grey_light");
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 16; ++x) {
                    if (mask.get(x, y) == CLEAR) continue;
                    if (bayer[y & 3][x & 3] >= dustKept[f]) continue;  // thinning out
                    bool rim = mask.get(x - 1, y) == CLEAR || mask.get(x + 1, y) == CLEAR ||
                               mask.get(x, y - 1) == CLEAR || mask.get(x, y + 1) == CLEAR;
                    puff.set(x, y, rim || y > 10 ? edge : core);
                }
            sheet.blit(puff, 160 + 16 * f, dustY);
        }
    return ctx.save(sheet, "title.png");
}

}  // namespace

bool buildScreens(GfxContext& ctx) {
    Canvas intro(256, 288);
    for (int n = 0; n < 6; ++n) intro.blit(storyPanel(ctx, n), (n % 2) * PANEL_W, (n / 2) * PANEL_H);

    // The menu sheet is loaded but never drawn; it holds the menu's cup cursor.
    Canvas menu(16, 16);
    menu.grid(ctx.sprite("cup_a"), ctx.pal, 0, 0);

    return ctx.save(intro, "intro.png") && buildLogo(ctx) && buildTitle(ctx) && ctx.save(menu, "menu.png");
}
