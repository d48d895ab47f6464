// SPDX-License-Identifier: MIT
// The play objects' sheets: balloons (coffee bubbles), shots, items and the office worker.
#include <cmath>
#include <string>
#include <vector>

#include "gfx_canvas.h"
#include "gfx_worker.h"

namespace {

const double PI = 3.14159265358979;

// ---- Balloons -------------------------------------------------------------------------------

// The four bubble sizes with their place in balloon.png: frame f of an animation lies at
// column x and row 37 f + y0. Bigger bubbles are darker roasts.
struct BubbleKind {
    int size, movingX, bornX, popX, y0;
    const char *dark, *base, *light, *rim;
};
const BubbleKind BUBBLES[] = {
    {8, 50, 108, 166, 21, "caramel", "latte", "cream", "foam"},
    {13, 37, 95, 153, 21, "coffee", "caramel", "latte", "foam"},
    {21, 37, 95, 153, 0, "roast", "coffee", "caramel", "cream"},
    {37, 0, 58, 116, 0, "espresso", "roast", "coffee", "latte"},
};
const int BUBBLE_ROW = 37;
const int MOVING_FRAMES = 10, BORN_FRAMES = 10, POP_FRAMES = 12;

struct BubbleInks {
    Ink outline, dark, base, light, rim, shine;
};

// A shaded bubble filling the d x d cell at (x0, y0), squashed to sx, sy of its size and resting
// on the cell's bottom. shimmer > 0 dithers the fill and dots the outline (frame parity in it).
void drawBubble(Canvas& c, int x0, int y0, int d, const BubbleInks& k, double sx, double sy,
                int shimmer = 0) {
    double rx = d / 2.0 * sx, ry = d / 2.0 * sy;
    double cx = x0 + d / 2.0, cy = y0 + d - ry;
    auto inside = [&](int x, int y) {
        double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    for (int y = y0; y < y0 + d; ++y)
        for (int x = x0; x < x0 + d; ++x) {
            if (!inside(x, y)) continue;
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            double n = std::sqrt(std::max(0.0, 1.0 - u * u - v * v));
            double light = u * lx + v * ly + n * lz;
            Ink ink = light > 0.55 ? k.light : light > -0.05 ? k.base : k.dark;
            if (shimmer && ink == k.base && ((x + y + shimmer) & 1)) ink = k.light;
            if (edge) {
                ink = k.outline;
                if (shimmer && ((x + y + shimmer) % 3 == 0)) ink = k.rim;
            } else if (u < -0.2 && v < -0.2 && u * u + v * v > 0.55) {
                ink = k.rim;  // the light rim inside the outline, top left
            }
            c.set(x, y, ink);
        }
    // The specular dot inside the rim; bigger bubbles get a bigger shine.
    int sxp = (int)std::floor(cx - rx * 0.42), syp = (int)std::floor(cy - ry * 0.45);
    c.set(sxp, syp, k.shine);
    if (d >= 21) {
        c.set(sxp + 1, syp, k.shine);
        c.set(sxp, syp + 1, k.shine);
    }
    if (d >= 37) {
        c.set(sxp + 2, syp, k.shine);
        c.set(sxp + 1, syp + 1, k.shine);
        c.set(sxp - 1, syp + 3, k.rim);
        c.set(sxp - 1, syp + 4, k.rim);
    }
}

// Pop frame f of a d-sized bubble: a bright swell, then a ring of droplets flying out and fading.
void drawPop(Canvas& c, int x0, int y0, int d, const BubbleInks& k, int f, const Palette& pal) {
    double r = d / 2.0, cx = x0 + r, cy = y0 + r;
    if (f == 0) {
        BubbleInks bright = k;
        bright.dark = k.base;
        bright.base = k.light;
        bright.light = k.rim;
        drawBubble(c, x0, y0, d, bright, 1.0, 1.0);
        return;
    }
    if (f == 1) {  // the skin tears: only a broken ring of foam is left
        for (int y = y0; y < y0 + d; ++y)
            for (int x = x0; x < x0 + d; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy, dist = std::sqrt(dx * dx + dy * dy);
                double a = std::atan2(dy, dx);
                if (dist <= r && dist > r - std::max(1.0, d / 12.0) && std::sin(a * 5) > -0.4)
                    c.set(x, y, pal("foam"));
            }
        return;
    }
    // Frames 2 to 11: eight droplets on a widening ring, smaller and paler each frame.
    const char* fade[] = {"foam", "foam", "cream", "cream", "latte", "latte", "caramel", "caramel",
                          "coffee", "coffee"};
    double t = (f - 2) / 9.0;
    double dropR = (d / 14.0) * (1.0 - 0.8 * t);
    double ring = r * (0.6 + 0.4 * t) - dropR;
    int drops = 8;
    for (int i = 0; i < drops; ++i) {
        if (f >= 9 && (i % 2) == (f % 2)) continue;  // the ring thins out at the end
        double a = (i + (f % 2) * 0.5) * 2 * PI / drops;  // odd frames turn by half a step
        double px = cx + std::cos(a) * ring, py = cy + std::sin(a) * ring;
        Ink ink = pal(fade[f - 2]);
        if (dropR >= 0.9)
            c.disc(px, py, dropR, ink);
        else
            c.set((int)std::floor(px), (int)std::floor(py), ink);
    }
}

bool buildBalloons(GfxContext& ctx) {
    const Palette& pal = ctx.pal;
    Canvas sheet(174, 444);
    for (const BubbleKind& b : BUBBLES) {
        BubbleInks k{pal("outline"), pal(b.dark), pal(b.base), pal(b.light), pal(b.rim), pal("foam")};
        // Wobble while moving: round, wide, round, tall, ...
        for (int f = 0; f < MOVING_FRAMES; ++f) {
            double sx = 1.0, sy = 1.0;
            if (f % 4 == 1) sy = 0.86;
            if (f % 4 == 3) sx = 0.86;
            drawBubble(sheet, b.movingX, BUBBLE_ROW * f + b.y0, b.size, k, sx, sy);
        }
        for (int f = 0; f < BORN_FRAMES; ++f)
            drawBubble(sheet, b.bornX, BUBBLE_ROW * f + b.y0, b.size, k, 1.0, 1.0, f + 1);
        for (int f = 0; f < POP_FRAMES; ++f)
            drawPop(sheet, b.popX, BUBBLE_ROW * f + b.y0, b.size, k, f, pal);
    }
    return ctx.save(sheet, "balloon.png");
}

// ---- Shots ----------------------------------------------------------------------------------

// A glowing bean flying along (dx, dy), with two sparks trailing behind it.
void drawShot(Canvas& c, int x0, double dx, double dy, const Palette& pal) {
    Canvas cell(10, 10);
    double cx = 5.0 + dx * 0.8, cy = 5.0 + dy * 0.8;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            double px = x + 0.5 - cx, py = y + 0.5 - cy;
            double along = px * dx + py * dy, across = -px * dy + py * dx;
            double e = (along * along) / (2.6 * 2.6) + (across * across) / (1.7 * 1.7);
            if (e > 1.0) continue;
            cell.set(x, y, std::fabs(across) < 0.6 && std::fabs(along) < 1.8 ? pal("white") : pal("yellow"));
        }
    cell.outline(pal("outline"));
    auto spark = [&](double back, const char* ink) {
        cell.set((int)std::floor(cx - dx * back), (int)std::floor(cy - dy * back), pal(ink));
    };
    spark(3.6, "dusk_orange");
    spark(4.8, "yellow");
    c.blit(cell, x0, 0);
}

bool buildBullets(GfxContext& ctx) {
    Canvas sheet(30, 10);
    const double s = std::sqrt(0.5);
    drawShot(sheet, 0, 0.0, -1.0, ctx.pal);
    drawShot(sheet, 10, -s, -s, ctx.pal);
    drawShot(sheet, 20, s, -s, ctx.pal);
    return ctx.save(sheet, "bullet.png");
}

// ---- Items ----------------------------------------------------------------------------------

bool buildItems(GfxContext& ctx) {
    Canvas sheet(96, 80);
    const char* items[] = {"disk", "stamp", "lamp", "clock", "tnt", "cup"};
    for (int i = 0; i < 6; ++i) {
        sheet.grid(ctx.sprite(std::string(items[i]) + "_a"), ctx.pal, 16 * i, 0);
        sheet.grid(ctx.sprite(std::string(items[i]) + "_b"), ctx.pal, 16 * i, 16);
    }
    // What an item shows before its first update.
    sheet.grid(ctx.sprite("sparkle_a"), ctx.pal, 0, 48);
    sheet.grid(ctx.sprite("sparkle_b"), ctx.pal, 0, 64);
    return ctx.save(sheet, "items.png");
}

// ---- The office worker ----------------------------------------------------------------------

bool buildPlayer(GfxContext& ctx) {
    const Palette& pal = ctx.pal;
    const int cell = 24;
    Canvas legs(4 * cell, 3 * cell);
    for (int f = 0; f < 4; ++f) {
        legs.blit(workerLegs(pal, WorkerLegs::WALK, f), f * cell, 0, true);  // row 0 walks left
        legs.blit(workerLegs(pal, WorkerLegs::WALK, f), f * cell, cell);
        legs.blit(workerLegs(pal, WorkerLegs::STAND, f), f * cell, 2 * cell);
    }
    // Body rows in the game's order; each pose once without and once with the extra hit.
    struct Row {
        WorkerPose pose;
        bool mirror;
    };
    const Row rows[] = {{WorkerPose::WALK, true},  {WorkerPose::FIRE_SIDE, true},
                        {WorkerPose::WALK, false}, {WorkerPose::FIRE_SIDE, false},
                        {WorkerPose::STAND, false}, {WorkerPose::FIRE_UP, false}};
    Canvas body(4 * cell, 12 * cell);
    for (int extra = 0; extra < 2; ++extra)
        for (int r = 0; r < 6; ++r)
            for (int f = 0; f < 4; ++f)
                body.blit(workerBody(pal, rows[r].pose, f, extra == 1), f * cell,
                          (extra * 6 + r) * cell, rows[r].mirror);
    Canvas death(2 * cell, cell);
    death.blit(workerTumbling(pal, false), 0, 0);
    death.blit(workerTumbling(pal, true), cell, 0);
    return ctx.save(legs, "player_legs.png") && ctx.save(body, "player_body.png") &&
           ctx.save(death, "player_death.png");
}

}  // namespace

bool buildSprites(GfxContext& ctx) {
    return buildBalloons(ctx) && buildBullets(ctx) && buildItems(ctx) && buildPlayer(ctx);
}
