// SPDX-License-Identifier: MIT
// The picture builder: reads the palette and the pixel grids of assets/gfx, then paints and
// writes every sheet of media/gfx.
#include <cstdio>
#include <filesystem>

#include "gfx_canvas.h"
#include "mediatool.h"

bool buildGraphics(const std::string& assetsDir, const std::string& mediaDir) {
    GfxContext ctx;
    ctx.assets = assetsDir;
    ctx.out = mediaDir + "/gfx";
    std::error_code ec;
    std::filesystem::create_directories(ctx.out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", ctx.out.c_str(), ec.message().c_str());
        return false;
    }
    if (!ctx.pal.load(assetsDir + "/palette.txt")) return false;
    for (const char* file : {"sprites.txt", "items.txt"})
        if (!loadGrids(assetsDir + "/gfx/" + file, ctx.grids)) return false;
    for (const auto& [name, grid] : ctx.grids)
        for (const std::string& row : grid.rows)
            for (char key : row)
                if (ctx.pal.byKey(key) == -2) {
                    std::fprintf(stderr, "sprite %s uses '%c', which is no colour of the palette\n",
                                 name.c_str(), key);
                    return false;
                }
    // The fonts come first: the other sheets letter their words with the 8 x 8 font.
    return buildFonts(ctx) && buildSprites(ctx) && buildPlayScreen(ctx) && buildScreens(ctx);
}
