// The desktop icon of the game folder, media/icon.png: a big coffee bubble with two small ones on
// the title colour, in a rounded square. Unlike the game's sheets it has real transparency (the
// corners), since a desktop knows nothing of the magenta colour key.
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "gfx_canvas.h"
#include "mediatool.h"

namespace {

const int ICON_SIZE = 64;
const int ICON_CORNER = 10;  // radius of the rounded corners, in pixels

// A shaded bubble lit from the top left, with its outline, a light rim and a shine dot.
void drawIconBubble(Canvas& c, const Palette& pal, double cx, double cy, double r) {
    Canvas bubble(ICON_SIZE, ICON_SIZE);
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) {
            double u = (x + 0.5 - cx) / r, v = (y + 0.5 - cy) / r;
            double d2 = u * u + v * v;
            if (d2 > 1.0) continue;
            double n = std::sqrt(1.0 - d2);
            double light = -0.5 * u - 0.6 * v + 0.62 * n;
            const char* ink = light > 0.55 ? "caramel" : light > -0.05 ? "coffee" : "roast";
            if (u < -0.2 && v < -0.2 && d2 > 0.6) ink = "cream";
            bubble.set(x, y, pal(ink));
        }
    int sx = (int)std::floor(cx - r * 0.42), sy = (int)std::floor(cy - r * 0.45);
    int shine = r >= 12 ? 3 : 1;
    for (int i = 0; i < shine; ++i) bubble.set(sx + i, sy, pal("foam"));
    if (shine > 1) bubble.set(sx, sy + 1, pal("foam"));
    bubble.outline(pal("outline"));
    c.blit(bubble, 0, 0);
}

}  // namespace

bool buildIcon(const std::string& assetsDir, const std::string& mediaDir) {
    Palette pal;
    if (!pal.load(assetsDir + "/palette.txt")) return false;

    Canvas icon(ICON_SIZE, ICON_SIZE);
    // The rounded square: the title colour with a lighter tile edge.
    auto inSquare = [](int x, int y, int inset) {
        int lo = inset, hi = ICON_SIZE - 1 - inset, r = ICON_CORNER - inset;
        int cx = x < lo + r ? lo + r : x > hi - r ? hi - r : x;
        int cy = y < lo + r ? lo + r : y > hi - r ? hi - r : y;
        if (x < lo || x > hi || y < lo || y > hi) return false;
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= (r + 0.5) * (r + 0.5);
    };
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) {
            if (inSquare(x, y, 2))
                icon.set(x, y, pal("night"));
            else if (inSquare(x, y, 0))
                icon.set(x, y, pal("tile_light"));
        }
    // The floor the bubbles bounce on.
    icon.fill(6, 52, 52, 2, pal("caramel"));
    icon.fill(6, 54, 52, 1, pal("roast"));

    drawIconBubble(icon, pal, 28.0, 30.0, 19.0);
    drawIconBubble(icon, pal, 50.5, 16.5, 6.0);
    drawIconBubble(icon, pal, 51.5, 41.5, 3.5);

    std::vector<unsigned char> rgba(ICON_SIZE * ICON_SIZE * 4, 0);
    for (int i = 0; i < ICON_SIZE * ICON_SIZE; ++i) {
        Ink ink = icon.pixels()[i];
        if (ink == CLEAR) continue;  // fully transparent, colour 0
        const Colour& c = pal.colour(ink);
        rgba[i * 4] = c.r, rgba[i * 4 + 1] = c.g, rgba[i * 4 + 2] = c.b, rgba[i * 4 + 3] = 255;
    }
    const std::string path = mediaDir + "/icon.png";
    if (!stbi_write_png(path.c_str(), ICON_SIZE, ICON_SIZE, 4, rgba.data(), ICON_SIZE * 4)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
