// SPDX-License-Identifier: MIT
#include "gfx_worker.h"

#include <cmath>

namespace {

// A line two pixels thick.
void limb(Canvas& c, double x0, double y0, double x1, double y1, Ink ink, double r = 0.85) {
    int steps = (int)std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2) + 1;
    for (int i = 0; i <= steps; ++i) {
        double t = (double)i / steps;
        c.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, ink);
    }
}

void hand(Canvas& c, int x, int y, const Palette& pal) {
    c.fill(x, y, 2, 2, pal("skin"));
}

struct Face {
    bool side;      // profile facing right
    int eyes;       // 0 open, 1 closed, 2 knocked out, 3 angry
    bool mouthOpen;
};

void head(Canvas& c, int bob, const Face& face, const Palette& pal) {
    const double cx = 12.0, cy = 7.0 + bob, r = 3.9;
    Ink hair = pal("espresso"), skin = pal("skin"), shade = pal("skin_shadow"), ink = pal("outline");
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy > r * r) continue;
            bool isHair = face.side ? (dy < -1.6 || (dx < -1.5 && dy < 1.5))
                                    : (dy < -1.6 || (std::fabs(dx) > 3.2 && dy < 0.5));
            c.set(x, y, isHair ? hair : skin);
        }
    int ey = (int)std::floor(cy);
    auto eye = [&](int x) {
        switch (face.eyes) {
            case 1: c.set(x, ey + 1, ink); break;
            case 2: c.set(x - 1, ey + 1, ink), c.set(x, ey + 1, ink); break;
            case 3: c.set(x, ey, ink), c.set(x, ey + 1, ink), c.set(x - 1, ey - 1, ink); break;
            default: c.set(x, ey, ink), c.set(x, ey + 1, ink); break;
        }
    };
    if (face.side) {
        eye(14);
        c.set(16, ey + 1, skin);  // the nose
        c.set(11, ey + 1, shade);  // the ear
        if (face.mouthOpen) c.fill(14, ey + 3, 2, 1, ink);
        else c.set(14, ey + 3, shade);
    } else {
        eye(10);
        eye(14);
        // Knocked out, the mouth is a small round "o" well above the chin: a dark bar there
        // would join the outline under the chin and read as a beard.
        if (face.eyes == 2) c.set(12, ey + 2, pal("roast"));
        else if (face.mouthOpen) c.fill(11, ey + 3, 3, 1, ink);
        else c.fill(12, ey + 3, 2, 1, shade);
    }
}

void torso(Canvas& c, int bob, bool side, const Palette& pal) {
    Ink shirt = pal("foam"), shade = pal("grey_light"), tie = pal("red");
    c.fill(8, 11 + bob, 8, 4, shirt);
    c.fill(8, 15 + bob, 8, 1, pal("grey_dark"));  // belt
    if (side) {
        c.fill(8, 11 + bob, 1, 4, shade);
        c.fill(13, 11 + bob, 2, 1, tie);
        c.fill(14, 12 + bob, 1, 3, tie);
    } else {
        c.fill(8, 11 + bob, 1, 4, shade);
        c.fill(15, 11 + bob, 1, 4, shade);
        c.fill(11, 11 + bob, 2, 3, tie);
        c.set(11, 14 + bob, tie);
    }
}

// The pocket gadget: a teal box with a yellow nozzle pointing along (dx, dy).
void gadget(Canvas& c, int x, int y, int dx, int dy, const Palette& pal) {
    c.fill(x, y, 3, 3, pal("teal_dark"));
    c.set(x + 1, y + 1, pal("teal"));
    c.set(x + 1 + dx * 2, y + 1 + dy * 2, pal("yellow"));
}

// The muzzle flash, four sizes in turn so the shot flickers.
void flash(Canvas& c, int x, int y, int f, const Palette& pal) {
    Ink w = pal("white"), yl = pal("yellow");
    c.set(x, y, w);
    if (f == 0 || f == 2) {
        c.set(x - 1, y, yl), c.set(x + 1, y, yl), c.set(x, y - 1, yl), c.set(x, y + 1, yl);
    }
    if (f == 2) {
        c.set(x - 1, y - 1, yl), c.set(x + 1, y + 1, yl), c.set(x + 1, y - 1, yl), c.set(x - 1, y + 1, yl);
    }
    if (f == 1) c.set(x + 1, y - 1, yl);
}

// A brown coffee cup balanced on the head, standing above the dark hair: a cream lip round the
// coffee, the cup lit from the left, its handle to the right (the outline fills the loop).
const int CUP_TOP = 1;  // the row of its lip, with the head at rest
void cupOnHead(Canvas& c, int bob, const Palette& pal) {
    int y = CUP_TOP + bob;
    c.set(10, y, pal("cream"));
    c.fill(11, y, 3, 1, pal("espresso"));
    c.set(14, y, pal("cream"));
    for (int row = 1; row <= 2; ++row) {
        c.set(10, y + row, pal("latte"));
        c.fill(11, y + row, 3, 1, pal("caramel"));
        c.set(14, y + row, pal("coffee"));
    }
    c.set(15, y, pal("coffee"));
    c.set(16, y + 1, pal("coffee"));
    c.set(15, y + 2, pal("coffee"));
}
// Steam curls up beside the cup: a wisp of two pixels that sways from frame to frame.
void cupSteam(Canvas& c, int bob, int f, const Palette& pal) {
    const int sway[4] = {0, 1, 0, -1};
    int y = CUP_TOP + bob;
    c.set(8, y, pal("grey_light"));
    c.set(8 + sway[f], y - 1, pal("foam"));
}

}  // namespace

Canvas workerBody(const Palette& pal, WorkerPose pose, int f, bool extraHit) {
    Canvas c(24, 24);
    Ink sleeve = pal("foam");
    bool side = pose == WorkerPose::WALK || pose == WorkerPose::FIRE_SIDE || pose == WorkerPose::ANGRY ||
                pose == WorkerPose::MUG;
    int bob = 0;
    if (pose == WorkerPose::WALK) bob = (f % 2 == 1) ? -1 : 0;
    if (pose == WorkerPose::STAND || pose == WorkerPose::POCKETS) bob = (f % 2 == 1) ? 1 : 0;
    Face face{side, 0, false};
    if (pose == WorkerPose::STAND && f == 2) face.eyes = 1;  // a blink while idling
    if (pose == WorkerPose::SHOUT) face.mouthOpen = true;
    if (pose == WorkerPose::ANGRY) face.eyes = 3, face.mouthOpen = true;

    torso(c, bob, side, pal);
    head(c, bob, face, pal);
    if (extraHit) cupOnHead(c, bob, pal);

    int fx = -1, fy = -1;  // where the flash goes, if any
    switch (pose) {
        case WorkerPose::STAND:
        case WorkerPose::POCKETS: {
            int handY = pose == WorkerPose::POCKETS ? 15 + bob + (f % 2) : 15 + bob;
            int spread = pose == WorkerPose::POCKETS ? (f % 2) : 0;
            limb(c, 7, 11.5 + bob, 7 - spread, handY, sleeve, 0.6);
            limb(c, 16.5, 11.5 + bob, 16.5 + spread, handY, sleeve, 0.6);
            hand(c, 6 - spread, handY, pal);
            hand(c, 16 + spread, handY, pal);
            break;
        }
        case WorkerPose::WALK: {
            const int swingX[] = {3, 1, -2, 1}, swingY[] = {3, 4, 3, 4};
            double sx = 11.5, sy = 12 + bob;
            limb(c, sx, sy, sx + swingX[f], sy + swingY[f], sleeve, 0.7);
            hand(c, (int)sx + swingX[f], (int)sy + swingY[f], pal);
            break;
        }
        case WorkerPose::FIRE_SIDE:
            limb(c, 12.5, 12, 17, 8, sleeve, 0.7);
            hand(c, 17, 7, pal);
            gadget(c, 18, 5, 1, -1, pal);
            fx = 21, fy = 3;
            break;
        case WorkerPose::FIRE_UP:
            limb(c, 16, 12, 17.5, 5, sleeve, 0.7);
            limb(c, 7.5, 11.5, 7, 15, sleeve, 0.6);
            hand(c, 6, 15, pal);
            hand(c, 17, 4, pal);
            gadget(c, 17, 1, 0, -1, pal);
            fx = 18, fy = 0;
            break;
        case WorkerPose::SHOUT: {
            int lift = f % 2;
            limb(c, 7.5, 11.5, 4, 6 - lift, sleeve, 0.7);
            limb(c, 16.5, 11.5, 20, 6 - lift, sleeve, 0.7);
            hand(c, 3, 4 - lift, pal);
            hand(c, 20, 4 - lift, pal);
            break;
        }
        case WorkerPose::ANGRY:
            limb(c, 12, 12, 16 + (f % 2), 10, sleeve, 0.7);
            hand(c, 16 + (f % 2), 9, pal);
            break;
        case WorkerPose::MUG:
            limb(c, 12, 12, 16, 13, sleeve, 0.7);
            hand(c, 16, 12, pal);
            c.fill(17, 10, 3, 4, pal("red"));
            c.set(18, 10, pal("roast"));
            break;
    }
    c.outline(pal("outline"));
    if (extraHit) cupSteam(c, bob, f, pal);
    if (fx >= 0) flash(c, fx, fy, f, pal);
    return c;
}

Canvas workerLegs(const Palette& pal, WorkerLegs legs, int f) {
    Canvas c(24, 24);
    Ink near = pal("grey_dark"), far = pal("teal_dark"), shoe = pal("espresso");
    // One leg from the hip through the knee to the ankle, with a shoe pointing forward (right).
    auto leg = [&](double hx, double kx, double ky, double ax, double ay, Ink ink, int toe) {
        limb(c, hx, 16.5, kx, ky, ink, 0.7);
        limb(c, kx, ky, ax, ay, ink, 0.7);
        int sx = (int)std::floor(ax) - (toe < 0 ? 2 : 0), sy = (int)std::floor(ay) + 1;
        c.fill(sx, sy, 3, 1, shoe);
        c.fill((int)std::floor(ax), sy - 1, 1, 1, shoe);
    };
    c.fill(9, 15, 6, 2, near);  // hips
    switch (legs) {
        case WorkerLegs::WALK: {
            // Ankles of the far and near leg per frame: contact, passing, contact, passing.
            const double farX[] = {7.5, 11.5, 16.5, 13.5}, farY[] = {20.5, 20.5, 20.5, 18.5};
            const double nearX[] = {16.5, 13.5, 7.5, 11.5}, nearY[] = {20.5, 18.5, 20.5, 20.5};
            leg(10.5, (10.5 + farX[f]) / 2 + (farY[f] < 20 ? 2 : 0), 18.5, farX[f], farY[f], far, 1);
            leg(13.5, (13.5 + nearX[f]) / 2 + (nearY[f] < 20 ? 2 : 0), 18.5, nearX[f], nearY[f], near, 1);
            break;
        }
        case WorkerLegs::STAND: {
            int bend = f % 2;  // knees give a little on the bob
            leg(10, 9.5 - bend, 18.5 + bend * 0.5, 9.5, 20.5, near, -1);
            leg(14, 14.5 + bend, 18.5 + bend * 0.5, 14.5, 20.5, near, 1);
            break;
        }
        case WorkerLegs::KICK: {
            leg(10, 9.5, 18.5, 9.5, 20.5, far, -1);
            double kickX = f % 2 ? 20.5 : 18.5, kickY = f % 2 ? 15.5 : 18;
            leg(14, 16.5, 17.5, kickX, kickY, near, 1);
            break;
        }
    }
    c.outline(pal("outline"));
    return c;
}

Canvas workerWhole(const Palette& pal, WorkerPose pose, WorkerLegs legs, int f) {
    Canvas c = workerLegs(pal, legs, f);
    c.blit(workerBody(pal, pose, f), 0, 0);
    return c;
}

Canvas workerTumbling(const Palette& pal, bool upsideDown) {
    Canvas c(24, 24);
    Ink sleeve = pal("foam");
    c.blit(workerLegs(pal, WorkerLegs::STAND, 1), 0, 0);
    Canvas body(24, 24);
    torso(body, 0, false, pal);
    head(body, 0, Face{false, 2, true}, pal);
    limb(body, 7.5, 11.5, 3, 8, sleeve, 0.7);
    limb(body, 16.5, 11.5, 21, 8, sleeve, 0.7);
    hand(body, 2, 6, pal);
    hand(body, 20, 6, pal);
    body.outline(pal("outline"));
    c.blit(body, 0, 0);
    if (!upsideDown) return c;
    Canvas turned(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) turned.set(23 - x, 23 - y, c.get(x, y));
    return turned;
}
