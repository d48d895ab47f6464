// SPDX-License-Identifier: MIT
// The three font sheets: the 8 x 8 fixed font in white and in black, and the 10 x 10 variable
// font. Cells lie in rows of 15, codes 32 ('space') to 123 ('{'), as the game's Text reads them.
#include <cstdio>
#include <fstream>
#include <string>

#include "gfx_canvas.h"

namespace {

// Loads two fonts from text and places each glyph in the sheet cell given by its character code,
// so the order of blocks in the source does not matter. buildFonts fills the shared font8 and
// font10 of the context, checks the variable glyphs against their advances, and then writes three
// PNG files. loadFont succeeds only if all codes from 32 to 123 are present, which fontSheet
// relies on when it looks them up.
const int FIRST_CODE = 32;
const int LAST_CODE = 123;
const int SHEET_COLUMNS = 15;
// The 92 codes need seven rows of 15: code 123 has index 91, which is row 6, column 1.
const int SHEET_ROWS = 7;

// How far the game moves the pen after each glyph of the variable font (0: drawn, no advance).
int variableAdvance(char c) {
    switch (c) {
        case '\'': return 3;
        case '.': case ':': case 'I': case 'i': case 'l': return 4;
        case '(': case ')': case '/': case '1': case 'f': case 'j': case 't': return 5;
        case '-': case 'J': case 'L': case 'S': case 'c': case 'r': case 's': return 6;
        case 'K': case 'N': case 'O': case 'Q': case 'T': case 'V': case 'X': case 'Y': return 8;
        case 'M': case 'W': case 'w': return 9;
        case 'm': return 10;
        default: break;
    }
    if (c == ' ' || c == '!' || c == '#' || c == '0' || (c >= '2' && c <= '9') ||
        (c >= 'A' && c <= 'H') || c == 'P' || c == 'R' || c == 'U' || c == 'Z')
        return 7;
    switch (c) {
        case 'a': case 'b': case 'd': case 'e': case 'g': case 'h': case 'k': case 'n': case 'o':
        case 'p': case 'q': case 'u': case 'v': case 'x': case 'y': case 'z': return 7;
        // Characters such as '$' end up here; the zero also makes buildFonts skip their width
        // check.
        default: return 0;
    }
}

// Reads "char X" blocks of `cell` rows; short rows are padded with clear pixels.
bool loadFont(const std::string& path, int cell, std::map<char, Grid>& glyphs) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The length test guarantees that line[5], read below, is a real character.
        if (line.compare(0, 5, "char ") != 0 || line.size() < 6) {
            std::fprintf(stderr, "%s: expected 'char X', got '%s'\n", path.c_str(), line.c_str());
            return false;
        }
        // Only the exact word "space" is special; "char s" still gives 's'.
        char c = line == "char space" ? ' ' : line[5];
        Grid g;
        g.w = g.h = cell;
        for (int y = 0; y < cell; ++y) {
            if (!std::getline(in, line) || (int)line.size() > cell) {
                std::fprintf(stderr, "%s: glyph '%c' needs %d rows of at most %d\n", path.c_str(), c,
                             cell, cell);
                return false;
            }
            // Grid::at does not check bounds, so each row must reach full width. An empty line
            // thus becomes a fully clear row.
            line.resize(cell, '.');
            g.rows.push_back(line);
        }
        if (glyphs.count(c)) {
            std::fprintf(stderr, "%s: glyph '%c' twice\n", path.c_str(), c);
            return false;
        }
        glyphs[c] = g;
    }
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code)
        if (!glyphs.count((char)code)) {
            std::fprintf(stderr, "%s: glyph '%c' missing\n", path.c_str(), (char)code);
            return false;
        }
    return true;
}

Canvas fontSheet(const std::map<char, Grid>& glyphs, int cell, Ink ink) {
    Canvas sheet(SHEET_COLUMNS * cell, SHEET_ROWS * cell);
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const Grid& g = glyphs.at((char)code);
        // 'A' is code 65, index 33, so it goes to column 3 of row 2, at (30, 20) with 10-pixel
        // cells.
        int x = ((code - FIRST_CODE) % SHEET_COLUMNS) * cell;
        int y = ((code - FIRST_CODE) / SHEET_COLUMNS) * cell;
        for (int j = 0; j < cell; ++j)
            for (int i = 0; i < cell; ++i)
                if (g.at(i, j) != '.') sheet.set(x + i, y + j, ink);
    }
    return sheet;
}

}  // namespace

bool buildFonts(GfxContext& ctx) {
    const int fixedCell = 8, variableCell = 10;
    // Starts from an empty font, as loadFont adds to the map it is given and rejects a glyph
    // already there.
    ctx.font8 = PixelFont();
    ctx.font8.cell = fixedCell;
    if (!loadFont(ctx.assets + "/gfx/font8.txt", fixedCell, ctx.font8.glyphs)) return false;

    std::map<char, Grid>& nokia = ctx.font10;
    if (!loadFont(ctx.assets + "/gfx/font10.txt", variableCell, nokia)) return false;
    // The intro writes with kerning -1: ink must stay left of the next glyph's first column.
    for (auto& [c, g] : nokia) {
        int w = variableAdvance(c);
        if (w == 0) continue;
        // The scan starts one column before the advance. For 'I', with advance 4, ink may fill
        // columns 0 to 2, because the next glyph begins at column 3.
        for (int y = 0; y < g.h; ++y)
            for (int x = w - 1; x < g.w; ++x)
                if (g.at(x, y) != '.') {
                    std::fprintf(stderr, "font10.txt: glyph '%c' is wider than its advance %d\n", c, w);
                    return false;
                }
    }
    return ctx.save(fontSheet(ctx.font8.glyphs, fixedCell, ctx.pal("white")), "font_white.png") &&
           ctx.save(fontSheet(ctx.font8.glyphs, fixedCell, ctx.pal("black")), "font_black.png") &&
           ctx.save(fontSheet(nokia, variableCell, ctx.pal("white")), "font_nokia.png");
}
