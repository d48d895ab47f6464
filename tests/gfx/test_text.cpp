// SPDX-License-Identifier: MIT
// Text: the font sheet layout, glyph advances of fixed and variable fonts, kerning, centring, the
// counted form with its line breaks, and the colour modulation writeColored leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "gfx/ltexture.h"
#include "gfx/text.h"
#include "support/alloccount.h"
#include "support/glyphsheet.h"
#include "support/headless.h"

namespace {

// Draws text through the renderer and reads it back from the pixels: the generated sheets carry a
// character's code in the colour of its cell's left column, so a pixel can be turned back into a
// character, and zero means no glyph edge there. The fixture writes two sheets to a temporary
// folder, loads them as textures and points an 8-pixel fixed writer and a 10-pixel variable writer
// at them. A typical drawing test clears the target, writes a string and compares one scanned row
// with the expected positions. Clearing between cases matters, since a glyph left from the last
// case would be read as part of the next.
class TextTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The sheets must be on disk before the textures load them. A fatal failure here ends
        // SetUp, and the test body is then not run with half-loaded fonts.
        ASSERT_TRUE(writeGlyphSheet(folder.root + "/font8.png", 8));
        ASSERT_TRUE(writeGlyphSheet(folder.root + "/font10.png", 10));
        ASSERT_TRUE(font8.loadFromFile(folder.root + "/font8.png", renderer));
        ASSERT_TRUE(font10.loadFromFile(folder.root + "/font10.png", renderer));
        fixed.init(&font8, renderer, TEXT_FIXED, 8);
        variable.init(&font10, renderer, TEXT_VARIABLE, 10);
    }

    Uint8 at(int x, int y) { return glyphOf(pixel(x, y)); }

    // Every glyph left edge on row y from x0 to x1, as (x, character).
    std::vector<std::pair<int, char>> edges(int y, int x0, int x1) {
        // Positions are relative to x0, and x1 is included. Glyph pixels right of the left column
        // read as zero, so one glyph gives one entry.
        std::vector<std::pair<int, char>> found;
        for (int x = x0; x <= x1; x++)
            if (Uint8 c = at(x, y)) found.emplace_back(x - x0, static_cast<char>(c));
        return found;
    }

    TempGameFolder folder{false};
    // The writers are given pointers to these textures; declared first, the textures are destroyed
    // after the writers.
    LTexture font8;
    LTexture font10;
    Text fixed;
    Text variable;
};

using Edges = std::vector<std::pair<int, char>>;

TEST_F(TextTest, EveryCharacterComesFromItsCellOfTheSheet) {
    for (int size : {8, 10}) {
        Text writer;
        writer.init(size == 8 ? &font8 : &font10, renderer, size == 8 ? TEXT_FIXED : TEXT_VARIABLE, size);
        for (int c = TEXT_FIRST_CHAR; c <= TEXT_LAST_CHAR; c++) {
            // Without this, the previous character could still stand at (50, 50) if the new one
            // drew nothing.
            clear(0, 0, 0);
            writer.write(50, 50, std::string(1, static_cast<char>(c)));
            ASSERT_EQ(at(50, 50), c) << "size " << size << " code " << c;
            // A whole cell: its left column down to the last row, and nothing of the next cell.
            EXPECT_EQ(at(50, 50 + size - 1), c) << "size " << size << " code " << c;
            // At size 8 the cell covers rows and columns 50 to 57, so 58 must be empty both below
            // and to the right.
            EXPECT_EQ(at(50, 50 + size), 0) << "size " << size << " code " << c;
            EXPECT_EQ(at(50 + size, 50), 0) << "size " << size << " code " << c;
        }
    }
}

TEST_F(TextTest, CodesOffTheSheetDrawTheSpaceCellWithoutAdvancing) {
    // The codes from 0x80 up are negative where char is signed, so they also cover a lookup that
    // would index before the sheet.
    for (char c : {'\x01', '}', '~', '\x7f', '\x80', '\xfe', '\xff'}) {
        clear(0, 0, 0);
        fixed.write(50, 50, std::string(1, c));
        EXPECT_EQ(at(50, 50), ' ') << "code " << int(static_cast<Uint8>(c));
        // Row 60 lies below the first glyph's 8 rows. The A lands at offset 0, over the space
        // cell, which shows that the bad code moved the pen by nothing.
        fixed.write(50, 60, std::string(1, c) + "A");
        EXPECT_EQ(edges(60, 50, 70), (Edges{{0, 'A'}})) << "code " << int(static_cast<Uint8>(c));
    }
}

TEST_F(TextTest, GlyphsAdvanceByTheirWidthPlusKerning) {
    const struct {
        const char* name;
        bool isVariable;
        std::string text;
        int kerning;
        bool withKerning;  // the form with a kerning argument
        // Offsets from the write position, each the sum of the widths and kernings before it:
        // "MwKA" has widths 9, 9 and 8, giving 0, 9, 18 and 26.
        Edges expected;
    } cases[] = {
        {"fixed", false, "AB", 0, false, {{0, 'A'}, {8, 'B'}}},
        {"fixed, kerning -1", false, "AB", -1, true, {{0, 'A'}, {7, 'B'}}},
        {"fixed, kerning 2", false, "ABC", 2, true, {{0, 'A'}, {10, 'B'}, {20, 'C'}}},
        {"fixed, '*' is a glyph here", false, "A*B", 0, true, {{0, 'A'}, {8, '*'}, {16, 'B'}}},
        {"variable I and i", true, "Iix", 0, false, {{0, 'I'}, {4, 'i'}, {8, 'x'}}},
        {"variable m", true, "mA", 0, false, {{0, 'm'}, {10, 'A'}}},
        {"variable apostrophe", true, "'A", 0, false, {{0, '\''}, {3, 'A'}}},
        {"variable M w K", true, "MwKA", 0, false, {{0, 'M'}, {9, 'w'}, {18, 'K'}, {26, 'A'}}},
        {"variable comma is overprinted", true, "A,B", 0, false, {{0, 'A'}, {7, 'B'}}},
        {"variable, kerning 1", true, "Iil", 1, true, {{0, 'I'}, {5, 'i'}, {10, 'l'}}},
    };
    for (const auto& c : cases) {
        clear(0, 0, 0);
        Text& writer = c.isVariable ? variable : fixed;
        if (c.withKerning)
            writer.write(40, 50, c.text, c.kerning);
        else
            writer.write(40, 50, c.text);
        // The scan starts at 30, ten pixels left of the text, so that a glyph drawn too early is
        // caught too; the expected offsets are moved by the same 10.
        EXPECT_EQ(edges(50, 30, 120), [&] {
            Edges shifted;
            for (auto e : c.expected) shifted.emplace_back(e.first + 10, e.second);
            return shifted;
        }()) << c.name;
    }
}

TEST_F(TextTest, VariableFontGlyphsWithoutWidth) {
    // Drawn, but the next glyph starts on top of them.
    const std::string zeroWidth = "\"$%&*+,;<=>?@[]\\^_`{";
    for (char c : zeroWidth) EXPECT_EQ(variable.lenght(std::string(1, c), 0), 0) << c;
    // The reverse check makes the list above complete: a character that is not in it must have a
    // width.
    for (int c = TEXT_FIRST_CHAR; c <= TEXT_LAST_CHAR; c++) {
        if (zeroWidth.find(static_cast<char>(c)) == std::string::npos) {
            EXPECT_GT(variable.lenght(std::string(1, static_cast<char>(c)), 0), 0) << char(c);
        }
    }
    // The widths do not follow the cell size.
    Text small;
    // The same variable type on the 8-pixel sheet still gives m 10 pixels, more than its own cell.
    small.init(&font8, renderer, TEXT_VARIABLE, 8);
    EXPECT_EQ(small.lenght("m", 0), 10);
    EXPECT_EQ(small.lenght(" ", 0), 7);
}

TEST_F(TextTest, LengthCountsKerningAfterEveryCharacterInSixteenBits) {
    const struct {
        bool isVariable;
        std::string text;
        int kerning;
        // The unsigned 16-bit result cannot hold a negative length: "A" with kerning -9 is 8 - 9 =
        // -1, which becomes 65535. A zero-width comma with kerning 1 still counts 1.
        Uint16 length;
    } cases[] = {
        {false, "", 0, 0},       {false, "", -3, 0},   {false, "AB", 0, 16}, {false, "AB", -1, 14},
        {true, "mm", 2, 24},     {true, "Ii", 0, 8},   {true, ",", 1, 1},
        {false, "A", -9, 65535},  // wraps
    };
    for (const auto& c : cases) {
        Text& writer = c.isVariable ? variable : fixed;
        EXPECT_EQ(writer.lenght(c.text, c.kerning), c.length) << '"' << c.text << "\" kerning " << c.kerning;
    }
}

TEST_F(TextTest, CenteredTextStartsHalfItsLengthLeft) {
    const struct {
        bool isVariable;
        std::string text;
        int kerning;
        // The start is x minus half the length, rounded down. "AB" with kerning 2 is 2 x (8 + 2) =
        // 20 long, so it starts at 128 - 10 = 118.
        Edges expected;  // absolute x
    } cases[] = {
        {false, "AB", 0, {{120, 'A'}, {128, 'B'}}},
        {false, "AB", -1, {{121, 'A'}, {128, 'B'}}},  // covers 121 to 135
        {false, "AB", 2, {{118, 'A'}, {128, 'B'}}},   // the kerning after B counts too
        {true, "'", 0, {{127, '\''}}},                // length 3: halved down
        {true, "Ii", 0, {{124, 'I'}, {128, 'i'}}},
    };
    for (const auto& c : cases) {
        clear(0, 0, 0);
        (c.isVariable ? variable : fixed).writeCentered(128, 60, c.text, c.kerning);
        // Scanning from 0 makes the offsets absolute positions.
        EXPECT_EQ(edges(60, 0, 255), c.expected) << '"' << c.text << "\" kerning " << c.kerning;
    }
}

TEST_F(TextTest, CountedFormBreaksLinesAtStarsAndStopsAtTheCount) {
    Text writer;
    writer.init(&font10, renderer, TEXT_FIXED, 10);
    const struct {
        std::string text;
        int kerning;
        // The star uses up one of the count although it draws nothing: 4 of "AB*CD" gives A, B,
        // the break and C.
        Uint8 count;
        Edges line1;
        Edges line2;
    } cases[] = {
        {"AB*CD", 0, 5, {{0, 'A'}, {10, 'B'}}, {{0, 'C'}, {10, 'D'}}},
        {"AB*CD", 0, 2, {{0, 'A'}, {10, 'B'}}, {}},
        {"AB*CD", 0, 4, {{0, 'A'}, {10, 'B'}}, {{0, 'C'}}},
        {"AB*CD", -2, 5, {{0, 'A'}, {8, 'B'}}, {{0, 'C'}, {8, 'D'}}},
        {"AB*CD", 0, 0, {}, {}},
        // A count past the end draws the text and nothing more.
        {"AB", 0, 200, {{0, 'A'}, {10, 'B'}}, {}},
    };
    for (const auto& c : cases) {
        clear(0, 0, 0);
        writer.write(20, 30, c.text, c.kerning, c.count);
        const std::string what = '"' + c.text + "\" count " + std::to_string(c.count);
        EXPECT_EQ(edges(30, 20, 120), c.line1) << what;
        // A break moves down by the cell size, 10 pixels here, and back to the starting x.
        EXPECT_EQ(edges(40, 20, 120), c.line2) << what;
        // A third row must stay empty whatever the count.
        EXPECT_EQ(edges(50, 20, 120), Edges{}) << what;
    }
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    // Each drawing form is called with empty text, since each could have its own handling of a
    // length of zero. All of them aim at row 10, so one scan covers them.
    fixed.write(10, 10, "");
    fixed.write(10, 10, "", 2);
    fixed.write(10, 10, "", 0, 0);
    fixed.writeCentered(10, 10, "", 0);
    fixed.writeColored(10, 10, "", 255, 0, 0);
    EXPECT_EQ(edges(10, 0, 40), Edges{});
}

TEST_F(TextTest, WriteColoredTintsOnlyItsOwnText) {
    // The code travels in the red channel, so a blue tint still in force would turn it to 0.
    // Reading 'A' in red below proves that writeColored sets its own colour first.
    font8.setColor(0, 0, 255);  // tinted by someone before
    fixed.writeColored(10, 10, "A", 255, 0, 0);
    EXPECT_EQ(pixel(10, 10), (Rgba{'A', 0, 0, 255}));

    // The modulation is back to neutral for every later draw from the font.
    fixed.write(10, 20, "A");
    // The form with a kerning argument is checked as well, so neither way of writing may inherit
    // the red tint.
    fixed.write(10, 30, "B", 0);
    EXPECT_EQ(at(10, 20), 'A') << pixel(10, 20);
    EXPECT_EQ(at(10, 30), 'B') << pixel(10, 30);
}

TEST_F(TextTest, InitRetargetsTheWriter) {
    Text writer;
    writer.init(&font8, renderer, TEXT_FIXED, 8);
    EXPECT_EQ(writer.getType(), TEXT_FIXED);
    EXPECT_EQ(writer.getSize(), 8);
    // The second init must replace the type, the size and the texture together. The text below
    // shows it: A advances by its variable width of 7, not by a fixed 8.
    writer.init(&font10, renderer, TEXT_VARIABLE, 10);
    EXPECT_EQ(writer.getType(), TEXT_VARIABLE);
    EXPECT_EQ(writer.getSize(), 10);
    writer.write(30, 30, "Ai");
    EXPECT_EQ(edges(30, 30, 60), (Edges{{0, 'A'}, {7, 'i'}}));
    EXPECT_EQ(at(30, 39), 'A');  // a 10-pixel cell
}

// The score board and the menus are written every frame. The string argument is a copy by value;
// texts that short live inside the string itself, so nothing may reach the heap.
TEST_F(TextTest, WritingShortTextsAllocatesNothing) {
    const std::string score = "0012345";
    // Counting starts after score is built, so that only the writing calls are measured.
    AllocationCount allocations;
    fixed.write(0, 0, score);
    fixed.write(0, 10, score, -1);
    fixed.write(0, 20, "AB*CD", 0, 5);
    fixed.writeColored(0, 40, score, 255, 0, 0);
    fixed.writeCentered(128, 50, score, 1);
    variable.writeCentered(128, 60, "GAME OVER", -1);
    // Seven digits of 8 pixels.
    EXPECT_EQ(fixed.lenght(score, 0), 56);
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
