// SPDX-License-Identifier: MIT
// Text: bitmap-font writer, one sprite copy per glyph.
#include "gfx/text.h"

#include <algorithm>

namespace {
// Advance widths of a variable font; every other glyph of the sheet is drawn but advances by nothing.
struct WidthGroup {
    // Pixels the pen moves after the glyph, before kerning is added.
    Uint8 width;
    const char* characters;
};
// A character listed in two groups would take the later group's width.
const WidthGroup VARIABLE_WIDTHS[] = {
    {3, "'"},
    {4, ".:Iil"},
    {5, "()/1ftj"},
    {6, "-JLScrs"},
    {7, " !#023456789ABCDEFGHPRUZabdeghknopquvxyz"},
    {8, "KNOQTVXY"},
    {9, "MWw"},
    {10, "m"},
};
}  // namespace

Text::Text() {
    // The sprite must exist before init, which writes through it. This object owns it.
    mSprite = new Sprite();
    init(nullptr, nullptr, 0, 0);
}

Text::~Text() {
    delete mSprite;
    mSprite = nullptr;
}

void Text::init(LTexture* texture, SDL_Renderer* renderer, Uint8 type, Uint8 size) {
    mType = type;
    mSize = size;

    mSprite->setWidth(size);
    mSprite->setHeight(size);
    mSprite->setPosX(0);
    mSprite->setPosY(0);
    mSprite->setTexture(texture);
    mSprite->setRenderer(renderer);
    mSprite->setSpriteClip(0, 0, size, size);

    // Clears the widths of an earlier font, and leaves codes outside the sheet on the first cell
    // with no advance.
    for (Offset& o : mOffset) o = Offset{0, 0, 0};

    for (int c = TEXT_FIRST_CHAR; c <= TEXT_LAST_CHAR; c++) {
        // Cells run row by row: with size 8, the glyph in column 3 of row 2 has its corner at (24,
        // 16).
        const int cell = c - TEXT_FIRST_CHAR;
        mOffset[c].x = (cell % TEXT_SHEET_COLUMNS) * size;
        mOffset[c].y = (cell / TEXT_SHEET_COLUMNS) * size;
        if (type == TEXT_FIXED) mOffset[c].w = size;
    }

    if (type == TEXT_VARIABLE) {
        for (const WidthGroup& group : VARIABLE_WIDTHS)
            for (const char* c = group.characters; *c != '\0'; c++)
                mOffset[static_cast<Uint8>(*c)].w = group.width;
    }
}

const Text::Offset& Text::glyph(char c) const {
    // Bytes past the table (code 255) draw the space cell without advancing, as every code off the sheet.
    const Uint8 code = static_cast<Uint8>(c);
    // The code is unsigned here, so characters above 127 cannot give a negative index.
    return code < TEXT_GLYPH_CODES ? mOffset[code] : mOffset[0];
}

// Kerning is added after the last glyph too: "il" in the variable font with kerning 1 measures 4 +
// 1 + 4 + 1 = 10.
Uint16 Text::measure(const std::string& text, int kerning) const {
    Uint16 length = 0;
    for (char c : text) length = static_cast<Uint16>(length + glyph(c).w + kerning);
    return length;
}

void Text::draw(int x, int y, const std::string& text, int kerning, size_t count, bool lineBreaks) {
    // A count past the end of the text draws the whole text.
    count = std::min(count, text.size());
    // The pen is an offset from x, so setting it to 0 at a line break returns to the left edge.
    Uint16 pen = 0;
    for (size_t i = 0; i < count; i++) {
        const char c = text[i];
        // A line break uses up one of the count but draws nothing. Without lineBreaks it is looked
        // up as a glyph like any other character.
        if (lineBreaks && c == TEXT_LINE_BREAK) {
            y += mSize;
            pen = 0;
            continue;
        }
        const Offset& o = glyph(c);
        // One sprite is reused for the whole text, its clip and position set anew for each glyph.
        mSprite->setSpriteClip(o.x, o.y, mSprite->getWidth(), mSprite->getHeight());
        mSprite->setPosX(x + pen);
        mSprite->setPosY(y);
        mSprite->render();
        pen = static_cast<Uint16>(pen + o.w + kerning);
    }
}

void Text::write(int x, int y, std::string text) {
    draw(x, y, text, 0, text.size(), false);
}

void Text::write(int x, int y, std::string text, int kerning) {
    draw(x, y, text, kerning, text.size(), false);
}

// The count limits how many characters appear, so raising it call by call reveals the text
// gradually. This is the one write overload that honours line breaks.
void Text::write(int x, int y, std::string text, int kerning, Uint8 count) {
    draw(x, y, text, kerning, count, true);
}

void Text::writeColored(int x, int y, std::string text, Uint8 red, Uint8 green, Uint8 blue) {
    LTexture* font = mSprite->getTexture();
    font->setColor(red, green, blue);
    draw(x, y, text, 0, text.size(), false);
    // The colour belongs to the font texture, so without this reset later text from the same
    // texture would be tinted as well.
    font->setColor(255, 255, 255);
}

void Text::writeCentered(int x, int y, std::string text, int kerning) {
    // A text 51 pixels long centred on x 128 starts at 128 - 25 = 103.
    x -= measure(text, kerning) / 2;
    draw(x, y, text, kerning, text.size(), false);
}

Uint16 Text::lenght(std::string text, int kerning) {
    return measure(text, kerning);
}

Uint8 Text::getType() {
    return mType;
}

void Text::setType(Uint8 type) {
    mType = type;
}

Uint8 Text::getSize() {
    return mSize;
}

// Changes the line step in draw; the glyph cells stay as init laid them out.
void Text::setSize(Uint8 size) {
    mSize = size;
}
