// SPDX-License-Identifier: MIT
// Text: writes strings with a bitmap font, a sheet of square cells in rows of TEXT_SHEET_COLUMNS for
// the codes ' ' to '{'. Fixed fonts advance by the cell size, variable fonts by each glyph's width.
// Every glyph is one copy through the writer's own sprite; nothing is cached.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "constants.h"
#include "gfx/ltexture.h"
#include "gfx/sprite.h"

class Text {
public:
    Text();
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // type is TEXT_FIXED or TEXT_VARIABLE; size is the cell size and the line height.
    void init(LTexture* texture, SDL_Renderer* renderer, Uint8 type, Uint8 size);

    void write(int x, int y, std::string text);
    // Each glyph advances by its width plus kerning (which may be negative).
    void write(int x, int y, std::string text, int kerning);
    // Only the first count characters; '*' starts a new line mSize pixels lower, back at x.
    void write(int x, int y, std::string text, int kerning, Uint8 count);

    // Tints the font, writes, and leaves the font at neutral modulation.
    void writeColored(int x, int y, std::string text, Uint8 red, Uint8 green, Uint8 blue);
    void writeCentered(int x, int y, std::string text, int kerning);

    // Width of the text in pixels, kerning counted after every character including the last.
    Uint16 lenght(std::string text, int kerning);

    Uint8 getType();
    void setType(Uint8 type);
    Uint8 getSize();
    void setSize(Uint8 size);

private:
    struct Offset {
        int x;
        int y;
        Uint8 w;  // advance in pixels
    };

    const Offset& glyph(char c) const;
    Uint16 measure(const std::string& text, int kerning) const;
    void draw(int x, int y, const std::string& text, int kerning, size_t count, bool lineBreaks);

    Sprite* mSprite;  // owned; its size is the cell size
    Offset mOffset[TEXT_GLYPH_CODES];
    Uint8 mType;
    Uint8 mSize;
};
