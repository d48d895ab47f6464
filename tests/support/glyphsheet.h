// SPDX-License-Identifier: MIT
// A font sheet fixture for the text writers: each cell's left column is painted in a colour that
// names its character, the rest is magenta (transparent), so a read-back pixel tells which glyph's
// left edge lies there.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "support/headless.h"

// The colour of the left column of the cell of code c.
Rgba glyphColor(Uint8 c);
// The character whose left column the pixel shows, or 0 when it shows none.
Uint8 glyphOf(const Rgba& p);

// Writes a sheet of cells of the given size for codes ' ' to '{', in the game's layout.
bool writeGlyphSheet(const std::string& path, int size);
