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

// A speech or thought balloon with a few characters of the 8 x 8 font inside.
void speech(GfxContext& ctx, Canvas& c, int x, int y, const std::string& text, int tailX, int tailY,
            bool thought = false) {
    const Palette& pal = ctx.pal;
    int w = ctx.font8.width(text) + 6, h = 13;
    if (thought) {
        c.disc(tailX, tailY, 1.5, pal("foam"));
        c.disc((tailX + x + w / 2) / 2.0, (tailY + y + h) / 2.0, 2, pal("foam"));
    } else {
        c.line(x + w / 2 - 2, y + h - 1, tailX, tailY, pal("foam"));
        c.line(x + w / 2, y + h - 1, tailX, tailY, pal("foam"));
        c.line(x + w / 2 - 1, y + h - 1, tailX, tailY, pal("foam"));
    }
    c.fill(x + 1, y, w - 2, h, pal("foam"));
    c.fill(x, y + 1, w, h - 2, pal("foam"));
    ctx.font8.write(c, x + 3, y + 3, text, pal("outline"));
}

// The room every panel is drawn in, from the same camera: a wall with a window, the desk with
// its computer on the left, the coffee machine on the right, the floor.
void room(Canvas& c, const Palette& pal, bool calendar) {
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
    if (calendar) {
        c.fill(78, 8, 20, 16, pal("foam"));
        c.fill(78, 8, 20, 4, pal("red"));
        c.frame(78, 8, 20, 16, ink);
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

void calendarYear(GfxContext& ctx, Canvas& c) {
    const char* digits[] = {"pts_2", "pts_0", "pts_0", "pts_0"};
    int x = 80;
    for (const char* d : digits) {
        c.grid(ctx.sprite(d), ctx.pal, x, 14, false, ctx.pal("outline"));
        x += ctx.sprite(d).w + 1;
    }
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
    room(c, pal, n == 0);
    switch (n) {
        case 0:  // an ordinary day in 2000: at the desk, calm
            calendarYear(ctx, c);
            worker(c, pal, WorkerPose::STAND, WorkerLegs::STAND, 0, 26);
            break;
        case 1:  // off to make a coffee, mug in hand
            worker(c, pal, WorkerPose::MUG, WorkerLegs::WALK, 0, 48);
            for (int i = 0; i < 3; ++i) c.fill(40 - i * 2, 58 + i * 5, 8, 1, pal("foam"));
            speech(ctx, c, 44, 4, "HEY!", 66, 30);
            break;
        case 2:  // the cry of alarm
            worker(c, pal, WorkerPose::SHOUT, WorkerLegs::STAND, 0, 52);
            speech(ctx, c, 34, 4, "!!!", 70, 32);
            for (int i = 0; i < 6; ++i) {
                double a = -2.6 + i * 0.45;
                c.line(76 + (int)(std::cos(a) * 20), 40 + (int)(std::sin(a) * 20), 76 + (int)(std::cos(a) * 26),
                       40 + (int)(std::sin(a) * 26), pal("yellow"));
            }
            break;
        case 3:  // patting the pockets at the machine: no change
            worker(c, pal, WorkerPose::POCKETS, WorkerLegs::STAND, 1, 60);
            speech(ctx, c, 58, 6, "?", 80, 34, true);
            c.fill(70, 70, 3, 1, pal("grey_light"));
            break;
        case 4:  // losing temper with the machine
            worker(c, pal, WorkerPose::ANGRY, WorkerLegs::KICK, 1, 56);
            speech(ctx, c, 34, 4, "#@!", 60, 30);
            for (int i = 0; i < 3; ++i) {
                c.line(96, 30 + i * 10, 93, 34 + i * 10, pal("foam"));
                c.line(126, 30 + i * 10, 123, 34 + i * 10, pal("foam"));
            }
            break;
        case 5:  // the machine bubbles over
            worker(c, pal, WorkerPose::SHOUT, WorkerLegs::STAND, 1, 36);
            bubble(c, pal, 108, 52, 5, "coffee");
            bubble(c, pal, 96, 40, 7, "roast");
            bubble(c, pal, 114, 22, 6, "caramel");
            bubble(c, pal, 86, 18, 9, "roast");
            bubble(c, pal, 62, 12, 5, "caramel");
            bubble(c, pal, 102, 8, 4, "coffee");
            bubble(c, pal, 120, 64, 3, "latte");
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

// A title word in block letters built from the variable font's capitals (rows 1-7), each pixel
// a bx x by block, with a thick dark outline.
Canvas blockWord(GfxContext& ctx, const std::string& word, int bx, int by, int gap) {
    int width = 0;
    for (char ch : word) {
        const Grid& g = ctx.font10.at(ch);
        int gw = 0;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (g.at(x, y) != '.') gw = std::max(gw, x + 1);
        width += gw * bx + gap;
    }
    width -= gap;
    Canvas c(width + 8, 7 * by + 8);
    int pen = 4;
    for (char ch : word) {
        const Grid& g = ctx.font10.at(ch);
        int gw = 0;
        for (int y = 1; y <= 7; ++y)
            for (int x = 0; x < g.w; ++x)
                if (g.at(x, y) != '.') {
                    c.fill(pen + x * bx, 4 + (y - 1) * by, bx, by, 0);
                    gw = std::max(gw, x + 1);
                }
        pen += gw * bx + gap;
    }
    return c;
}

bool buildTitle(GfxContext& ctx) {
    const Palette& pal = ctx.pal;
    Canvas sheet(272, 94);
    Ink ink = pal("outline");

    // BREW: roasted browns, lighter on top, with a foam highlight on every top edge.
    {
        Canvas w = blockWord(ctx, "BREW", 6, 5, 4);
        Canvas painted(w.width(), w.height());
        for (int y = 0; y < w.height(); ++y)
            for (int x = 0; x < w.width(); ++x) {
                if (w.get(x, y) == CLEAR) continue;
                Ink fill = y < w.height() / 2 ? pal("caramel") : pal("coffee");
                if (w.get(x, y - 1) == CLEAR) fill = pal("cream");
                else if (w.get(x, y + 1) == CLEAR) fill = pal("roast");
                painted.set(x, y, fill);
            }
        for (int i = 0; i < 3; ++i) painted.outline(ink);
        int ox = (167 - w.width()) / 2, oy = (46 - w.height()) / 2;
        sheet.blit(painted, ox, oy);
    }
    // QUAKE: hot yellow to orange, split by cracks.
    {
        Canvas w = blockWord(ctx, "QUAKE", 4, 5, 4);
        Canvas painted(w.width(), w.height());
        for (int y = 0; y < w.height(); ++y)
            for (int x = 0; x < w.width(); ++x) {
                if (w.get(x, y) == CLEAR) continue;
                Ink fill = y < w.height() / 2 ? pal("yellow") : pal("dusk_orange");
                if (w.get(x, y - 1) == CLEAR) fill = pal("foam");
                else if (w.get(x, y + 1) == CLEAR) fill = pal("red");
                painted.set(x, y, fill);
            }
        // zig-zag cracks across the word
        int y = 8;
        for (int x = 0; x < w.width(); x += 3) {
            int ny = 8 + ((x / 3) % 4 < 2 ? (x / 3) % 4 : 4 - (x / 3) % 4) * 5;
            if (w.get(x, ny) != CLEAR) painted.line(x, y, x + 3, ny, ink);
            y = ny;
        }
        for (int i = 0; i < 3; ++i) painted.outline(ink);
        int ox = (137 - w.width()) / 2, oy = 46 + (46 - w.height()) / 2;
        sheet.blit(painted, ox, oy);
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
    // Dust clouds: seven frames each, the left one drifting left and the right one right.
    for (int side = 0; side < 2; ++side)
        for (int f = 0; f < 7; ++f) {
            Canvas puff(16, 14);
            double spread = 2.5 + f * 0.6;
            double drift = (side == 0 ? -1 : 1) * f * 0.4;
            for (int i = 0; i < 4; ++i) {
                double a = i * 1.57 + f * 0.3;
                puff.disc(8 + drift + std::cos(a) * spread * 0.8, 8 - f * 0.3 + std::sin(a) * spread * 0.5,
                          3.5 + f * 0.25 - i * 0.3, f < 3 ? pal("cream") : pal("latte"));
            }
            // thin out: fewer pixels each frame
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 16; ++x) {
                    int h = (x * 7 + y * 13 + x * y) % 8;
                    if (puff.get(x, y) != CLEAR && h < f) puff.set(x, y, CLEAR);
                }
            if (f < 2) puff.outline(pal("grey_light"));
            sheet.blit(puff, 160 + 16 * f, side == 0 ? 66 : 80);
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
