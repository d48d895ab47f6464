// SPDX-License-Identifier: MIT
// Font sheet fixture for the text writer tests.
#include "support/glyphsheet.h"

#include <vector>

#include "constants.h"

namespace {
// Paints a font sheet in which a single pixel names its character, and reads such pixels back. The
// character code goes into red, while green and blue hold these two fixed values, by which glyphOf
// tells a glyph's edge from other pixels.
const Uint8 GLYPH_G = 200;
const Uint8 GLYPH_B = 60;
}  // namespace

Rgba glyphColor(Uint8 c) {
    return Rgba{c, GLYPH_G, GLYPH_B, 255};
}

Uint8 glyphOf(const Rgba& p) {
    return (p.g == GLYPH_G && p.b == GLYPH_B && p.a == 255) ? p.r : 0;
}

bool writeGlyphSheet(const std::string& path, int size) {
    // The last character's row index plus one, so a partly filled row counts: 92 codes in 16
    // columns would give 91 / 16 + 1 = 6.
    const int rows = (TEXT_LAST_CHAR - TEXT_FIRST_CHAR) / TEXT_SHEET_COLUMNS + 1;
    const int w = TEXT_SHEET_COLUMNS * size;
    const int h = rows * size;
    std::vector<Uint8> rgba(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; i++) {
        rgba[i * 4 + 0] = COLOR_KEY_R;
        rgba[i * 4 + 1] = COLOR_KEY_G;
        rgba[i * 4 + 2] = COLOR_KEY_B;
        rgba[i * 4 + 3] = 255;
    }
    for (int c = TEXT_FIRST_CHAR; c <= TEXT_LAST_CHAR; c++) {
        const int cell = c - TEXT_FIRST_CHAR;
        // With 16 columns and a size of 8, cell 18 would lie in column 2 of row 1, at x 16 and y0
        // 8.
        const int x = (cell % TEXT_SHEET_COLUMNS) * size;
        const int y0 = (cell / TEXT_SHEET_COLUMNS) * size;
        const Rgba col = glyphColor(static_cast<Uint8>(c));
        for (int y = y0; y < y0 + size; y++) {
            Uint8* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
            p[3] = col.a;
        }
    }
    return writePng(path, w, h, rgba);
}
