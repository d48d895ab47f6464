// SPDX-License-Identifier: MIT
// brewquake-media ASSETS_DIR MEDIA_DIR [gfx|sound|music|icon]...: builds the game's media from source.
#include <cstdio>
#include <cstring>
#include <string>

#include "mediatool.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR MEDIA_DIR [gfx|sound|music|icon]...\n", argv[0]);
        return 2;
    }
    const std::string assets = argv[1];
    const std::string media = argv[2];
    // With only the two folders given, argc is 3 and everything is built; otherwise a part is
    // built only if named exactly.
    auto wanted = [&](const char* what) {
        if (argc == 3) return true;
        for (int i = 3; i < argc; ++i)
            if (std::strcmp(argv[i], what) == 0) return true;
        return false;
    };
    bool ok = true;
    // The call stands left of && so that each wanted builder still runs after an earlier one
    // failed, while ok stays false.
    if (wanted("gfx")) ok = buildGraphics(assets, media) && ok;
    if (wanted("sound")) ok = buildSounds(assets, media) && ok;
    if (wanted("music")) ok = buildMusic(assets, media) && ok;
    if (wanted("icon")) ok = buildIcon(assets, media) && ok;
    // 1 means a builder failed, apart from the 2 for missing arguments.
    return ok ? 0 : 1;
}
