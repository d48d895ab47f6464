// SPDX-License-Identifier: MIT
// The game's pictures as the media tool builds them: sizes, the regions the game draws from,
// animation frames, the fonts' advance widths, the shared palette and repeatable builds.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/headless.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

// Tests the built picture sheets pixel by pixel, with regions as the shared unit of measure. Each
// PNG is decoded once into a cache, and the sheet tests then ask the cached copies whether a
// region fits, how many of its pixels are not the magenta key, or whether two regions are equal.
// The regions come from tables that restate the coordinates of the pictures and animation frames,
// so a sheet whose layout moves needs those tables changed with it. Other tests run the media tool
// into scratch folders, to compare its output byte for byte with the built files and to see it
// refuse damaged sources. The icon tests decode their files directly and judge real alpha instead
// of the magenta key.
struct Region {
    int x, y, w, h;
};

std::ostream& operator<<(std::ostream& os, const Region& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// One decoded sheet, RGBA as the game's texture loader asks for it.
struct Sheet {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;

    // Asking for 4 channels gives RGBA whatever the file holds, so all the offsets here can count
    // in fours; n receives the file's own channel count and is not used. The pixels are copied
    // into px before the decoder's buffer is freed, so a Sheet can be copied freely. On failure px
    // stays empty.
    bool load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!data) return false;
        px.assign(data, data + w * h * 4);
        stbi_image_free(data);
        return true;
    }
    // There is no range check: x and y must lie inside a loaded sheet. In a sheet 512 wide, pixel
    // (256, 85) starts at byte (85 * 512 + 256) * 4 = 175104.
    const std::uint8_t* at(int x, int y) const { return &px[(y * w + x) * 4]; }
    // Only the colour decides, not the alpha byte: magenta counts as see-through and everything
    // else as painted. The shared palette test holds the sheets to full alpha, which makes this
    // enough for them.
    bool isKey(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
    // Counts painted pixels, so 0 means blank and w * h means solid. The region must fit the
    // sheet, since the pixels are read unchecked.
    int visible(const Region& r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += !isKey(x, y);
        return n;
    }
    // A region may touch the right and bottom edges: x 166 with width 8 ends at 174 and fits a
    // sheet exactly 174 wide. On an empty sheet no region with a positive size fits.
    bool fits(const Region& r) const { return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h; }
    // The size is taken from a alone, so b must be as large and both must lie in the sheet. All
    // four bytes of each pixel are compared, and the first difference ends the search.
    bool same(const Region& a, const Region& b) const {
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                for (int c = 0; c < 4; ++c)
                    if (at(a.x + x, a.y + y)[c] != at(b.x + x, b.y + y)[c]) return false;
        return true;
    }
};

const char* const SHEETS[] = {"balloon",   "bullet",      "font_black",  "font_nokia",   "font_white",
                              "game_bg",   "game_text",   "intro",       "items",        "logo",
                              "menu",      "player_body", "player_legs", "player_death", "title"};

std::string gfxDir() { return builtGameDir() + "/media/gfx"; }

// Loads every sheet once for the whole suite.
const std::map<std::string, Sheet>& sheets() {
    // The lambda runs on the first call only, so later tests reuse the decoded pixels. A sheet
    // that fails to load is left out of the map instead of being stored empty, which is how SetUp
    // can find it by name.
    static std::map<std::string, Sheet> all = [] {
        std::map<std::string, Sheet> m;
        for (const char* name : SHEETS) {
            Sheet s;
            if (s.load(gfxDir() + "/" + name + ".png")) m[name] = s;
        }
        return m;
    }();
    return all;
}

// An unknown name gives an empty sheet, on which fits() fails, instead of adding an entry to the
// map. Both possible results have static lifetime, so callers may keep the reference.
const Sheet& sheet(const std::string& name) {
    static const Sheet empty;
    auto it = sheets().find(name);
    return it == sheets().end() ? empty : it->second;
}

// An animation: its frames in order, as the regions the game reads.
struct Animation {
    std::string sheet, name;
    std::vector<Region> frames;
};

// Every animation the game plays from the sheets.
std::vector<Animation> animations() {
    // One row per balloon size: its width and height, the left column of each of its three
    // animations, and its top offset inside a frame row 37 pixels high.
    std::vector<Animation> all;
    struct Kind {
        int size, moving, born, pop, y0;
    };
    // The smaller sizes are packed into one block of each row. For the moving frames, size 21
    // takes x 37-57 and y 0-20, size 13 sits below it at x 37-49 and y 21-33, and size 8 beside
    // that at x 50-57 and y 21-28. A change to one entry can therefore run into a neighbour.
    const Kind kinds[] = {{8, 50, 108, 166, 21}, {13, 37, 95, 153, 21}, {21, 37, 95, 153, 0}, {37, 0, 58, 116, 0}};
    for (const Kind& k : kinds) {
        // Frames run down the sheet, 37 pixels apart for every size. The last pop frame of size 37
        // starts at y 37 * 11 = 407 and ends at 444, the least height asked of the balloon sheet.
        auto anim = [&](const char* what, int x, int frames) {
            Animation a{"balloon", std::string(what) + " " + std::to_string(k.size), {}};
            for (int f = 0; f < frames; ++f) a.frames.push_back({x, 37 * f + k.y0, k.size, k.size});
            all.push_back(a);
        };
        anim("moving", k.moving, 10);
        anim("born", k.born, 10);
        anim("pop", k.pop, 12);
    }
    for (int row = 0; row < 3; ++row) {
        Animation a{"player_legs", "legs row " + std::to_string(row), {}};
        for (int f = 0; f < 4; ++f) a.frames.push_back({24 * f, 24 * row, 24, 24});
        all.push_back(a);
    }
    // Rows 6 to 11 repeat the poses of rows 0 to 5 with the extra hit; the cup tests below rely on
    // that offset of 6.
    for (int row = 0; row < 12; ++row) {
        Animation a{"player_body", "body row " + std::to_string(row), {}};
        for (int f = 0; f < 4; ++f) a.frames.push_back({24 * f, 24 * row, 24, 24});
        all.push_back(a);
    }
    all.push_back({"player_death", "death", {{0, 0, 24, 24}, {24, 0, 24, 24}}});
    // Each item is a column of two frames, one above the other: item 6 reads (80, 0) and (80, 16).
    for (int c = 0; c < 6; ++c)
        all.push_back({"items", "item " + std::to_string(c + 1), {{16 * c, 0, 16, 16}, {16 * c, 16, 16, 16}}});
    all.push_back({"items", "item before its first update", {{0, 48, 16, 16}, {0, 64, 16, 16}}});
    // The two clouds lie in strips directly above each other, at y 66-79 and y 80-93. The seventh
    // frame ends at x 160 + 96 + 16 = 272, which with the bottom edge at 94 gives the title
    // sheet's least size.
    for (int side = 0; side < 2; ++side) {
        Animation a{"title", side ? "dust right" : "dust left", {}};
        for (int i = 0; i < 7; ++i) a.frames.push_back({160 + 16 * i, side ? 80 : 66, 16, 14});
        all.push_back(a);
    }
    all.push_back({"game_bg", "ground strip", {{256, 85, 256, 6}, {256, 91, 256, 6}}});
    return all;
}

// Single pictures the game draws, beside the animation frames.
std::vector<std::pair<std::string, Region>> pictures() {
    std::vector<std::pair<std::string, Region>> all = {
        {"bullet", {0, 0, 10, 10}},         {"bullet", {10, 0, 10, 10}},       {"bullet", {20, 0, 10, 10}},
        {"game_bg", {0, 0, 256, 192}},      {"game_bg", {256, 0, 256, 52}},    {"game_bg", {256, 52, 256, 32}},
        {"game_bg", {0, 192, 256, 192}},    {"game_bg", {256, 192, 256, 192}}, {"game_text", {0, 0, 109, 20}},
        {"game_bg", {256, 100, 256, 32}},  // the demo's score board
        {"game_text", {0, 20, 26, 9}},      {"game_text", {26, 20, 28, 9}},    {"game_text", {54, 20, 28, 9}},
        {"items", {80, 16, 16, 16}},        {"logo", {0, 0, 256, 192}},        {"menu", {0, 0, 16, 16}},
        {"title", {0, 0, 167, 46}},         {"title", {0, 46, 137, 46}},       {"title", {192, 0, 64, 64}},
    };
    // Six pictures in two columns and three rows: m = 5 gives (128, 192), ending at the sheet's
    // least size of 256 by 288.
    for (int m = 0; m < 6; ++m) all.push_back({"intro", {128 * (m % 2), 96 * (m / 2), 128, 96}});
    return all;
}

// How far the variable font moves the pen after each character (0: drawn, no advance).
int variableAdvance(char c) {
    // Keyed by advance in pixels, with the characters that share it. These widths are a second
    // copy of what the font is built to, so a glyph whose advance changes must move to another
    // entry here.
    const std::map<int, std::string> widths = {
        {3, "'"},      {4, ".:Iil"},   {5, "()/1fjt"}, {6, "-JLScrs"},
        {7, " !#023456789ABCDEFGHPRUZabdeghknopquvxyz"}, {8, "KNOQTVXY"}, {9, "MWw"}, {10, "m"}};
    for (const auto& [w, chars] : widths)
        if (chars.find(c) != std::string::npos) return w;
    // Characters in none of the lists, such as '%' or '&', end here, and the kerning test passes
    // over them.
    return 0;
}

// Cells run 15 to a row, starting with the space (code 32). 'A' is 65, so index 33 gives column 3
// of row 2, at (24, 16) for 8-pixel cells. The last glyph, '{' (123), falls in row 6, so a sheet
// needs seven rows: 56 or 70 pixels.
Region glyphCell(int code, int size) { return {((code - 32) % 15) * size, ((code - 32) / 15) * size, size, size}; }

class MediaGfx : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so the tests of this fixture can
    // read any listed sheet without checking first that it loaded.
    void SetUp() override {
        for (const char* name : SHEETS)
            ASSERT_TRUE(sheets().count(name)) << name << ".png is missing or does not decode in " << gfxDir();
    }
};

TEST_F(MediaGfx, SheetsAreAtLeastTheSizeTheGameReads) {
    // These are lower bounds, so a sheet may be larger. Most follow from the furthest region read;
    // the menu's is only nominal, as its 16 by 16 picture is checked by the fits() test on the
    // drawn regions.
    const std::map<std::string, std::pair<int, int>> least = {
        {"balloon", {174, 444}},   {"bullet", {30, 10}},      {"font_black", {120, 56}},  {"font_white", {120, 56}},
        {"font_nokia", {150, 70}}, {"game_bg", {512, 384}},   {"game_text", {109, 29}},   {"intro", {256, 288}},
        {"items", {96, 80}},       {"logo", {256, 192}},      {"player_legs", {96, 72}},  {"player_body", {96, 288}},
        {"player_death", {48, 24}}, {"title", {272, 94}},     {"menu", {1, 1}}};
    for (const auto& [name, size] : least) {
        EXPECT_GE(sheet(name).w, size.first) << name;
        EXPECT_GE(sheet(name).h, size.second) << name;
    }
}

TEST_F(MediaGfx, EveryPictureAndFrameTheGameDrawsIsVisible) {
    for (const auto& [name, r] : pictures()) {
        // The fit must be asserted before pixels are counted, because visible() would otherwise
        // read outside the sheet.
        ASSERT_TRUE(sheet(name).fits(r)) << name << " " << r;
        EXPECT_GT(sheet(name).visible(r), 0) << name << " " << r << " is blank";
    }
    for (const Animation& a : animations())
        for (size_t f = 0; f < a.frames.size(); ++f) {
            ASSERT_TRUE(sheet(a.sheet).fits(a.frames[f])) << a.name << " frame " << f;
            EXPECT_GT(sheet(a.sheet).visible(a.frames[f]), 0) << a.name << " frame " << f << " is blank";
        }
}

TEST_F(MediaGfx, ConsecutiveFramesOfEveryAnimationDiffer) {
    // Only neighbours in order are compared, not the last frame with the first. Writing f + 1 <
    // size() instead of subtracting from the unsigned size keeps an empty list from wrapping
    // round.
    for (const Animation& a : animations())
        for (size_t f = 0; f + 1 < a.frames.size(); ++f)
            EXPECT_FALSE(sheet(a.sheet).same(a.frames[f], a.frames[f + 1]))
                << a.name << ": frames " << f << " and " << f + 1 << " are the same picture";
}

TEST_F(MediaGfx, ExtraHitPosesShowTheCup) {
    const Sheet& body = sheet("player_body");
    // Each plain pose is held against the same frame six rows down: row 2 against row 8, for
    // example.
    for (int row = 0; row < 6; ++row)
        for (int f = 0; f < 4; ++f)
            EXPECT_FALSE(body.same({24 * f, 24 * row, 24, 24}, {24 * f, 24 * (row + 6), 24, 24}))
                << "body row " << row << " frame " << f << " looks the same with the extra hit";
}

// The title keeps the dust's last frame on screen beside the first word for as long as it stays,
// so the clouds must thin out to a few specks, not stop at a dotted grid.
TEST_F(MediaGfx, DustCloudsThinOutToAFewSpecks) {
    const int MOST_SPECKS_LEFT = 4;
    const Sheet& title = sheet("title");
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "dust right" : "dust left");
        std::vector<int> visible;
        for (int f = 0; f < 7; ++f) visible.push_back(title.visible({160 + 16 * f, side ? 80 : 66, 16, 14}));
        // The cloud may grow freely up to its fullest frame; after it every frame must lose
        // pixels. Counts of 10, 40, 25, 9 pass from index 1 on, while 40, 40 fails, since
        // max_element picks the first of equal frames and the next is then not smaller.
        size_t biggest = std::max_element(visible.begin(), visible.end()) - visible.begin();
        for (size_t f = biggest + 1; f < visible.size(); ++f)
            EXPECT_LT(visible[f], visible[f - 1]) << "frame " << f << " is no thinner than the one before";
        EXPECT_LE(visible.back(), MOST_SPECKS_LEFT);
    }
}

struct PaletteColour {
    std::string name;
    std::uint32_t rgb;  // 0xRRGGBB
};

// The colours of assets/palette.txt in the file's order. Comments and lines that are no colour
// are passed over.
std::vector<PaletteColour> readPalette() {
    std::vector<PaletteColour> colours;
    std::ifstream in(fs::path(BREWQUAKE_SOURCE_DIR) / "assets" / "palette.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, name;
        unsigned r, g, b;
        // A colour line is a key, a name and three decimal numbers, and the key is read only to be
        // skipped. The values 1 2 3 pack to 0x010203, as the shifts bind tighter than the |. A
        // line that lacks a field is not added, and a file that cannot be opened gives an empty
        // list.
        if (fields >> key >> name >> r >> g >> b) colours.push_back({name, r << 16 | g << 8 | b});
    }
    return colours;
}

// A colour of the palette by its name, as 0xRRGGBB.
std::uint32_t paletteColour(const std::string& name) {
    // The file is read again on each call and the first entry with the name wins. A missing name
    // marks the test as failed but does not stop it; the 0 returned is merely a value to go on
    // with.
    for (const PaletteColour& colour : readPalette())
        if (colour.name == name) return colour.rgb;
    ADD_FAILURE() << "no colour " << name << " in the palette";
    return 0;
}

// The extra hit is a coffee cup on the head: in the rows above the forehead the frames show the
// cup's browns, and no more white than the wisp of steam (a white cup there reads as a chef's hat).
TEST_F(MediaGfx, TheExtraHitCupIsABrownCup) {
    const int ROWS_ABOVE_FOREHEAD = 6;
    const int LEAST_BROWN = 8, MOST_WHITE = 2;
    const std::set<std::uint32_t> browns = {paletteColour("latte"), paletteColour("caramel"), paletteColour("coffee")};
    const std::uint32_t white = paletteColour("foam");
    const Sheet& body = sheet("player_body");
    // Only the extra-hit rows are examined, and each of their 24 frames must meet both limits by
    // itself.
    for (int row = 6; row < 12; ++row)
        for (int f = 0; f < 4; ++f) {
            int brown = 0, whites = 0;
            for (int y = 0; y < ROWS_ABOVE_FOREHEAD; ++y)
                for (int x = 0; x < 24; ++x) {
                    const std::uint8_t* p = body.at(24 * f + x, 24 * row + y);
                    std::uint32_t rgb = (std::uint32_t)p[0] << 16 | p[1] << 8 | p[2];
                    // The comparison adds 0 or 1, so each pixel counts once however many browns
                    // there are. Colours must match the palette exactly; a near shade counts as
                    // neither brown nor white.
                    brown += browns.count(rgb) > 0;
                    whites += rgb == white;
                }
            EXPECT_GE(brown, LEAST_BROWN) << "body row " << row << " frame " << f;
            EXPECT_LE(whites, MOST_WHITE) << "body row " << row << " frame " << f;
        }
}

TEST_F(MediaGfx, PlayBackgroundLayersShowThroughEachOther) {
    const Sheet& bg = sheet("game_bg");
    // The backdrops are the bottom layer, copied without blending: fully painted.
    EXPECT_EQ(bg.visible({0, 192, 256, 192}), 256 * 192);
    EXPECT_EQ(bg.visible({256, 192, 256, 192}), 256 * 192);
    EXPECT_FALSE(bg.same({0, 192, 256, 192}, {256, 192, 256, 192})) << "morning and dusk backdrops are equal";
    // The front's window lets the sky through; its score board (rows 160-191) is solid.
    EXPECT_TRUE(bg.isKey(128, 40));
    // A count equal to the region's area means that not one pixel has the key colour. These 32
    // rows are the bottom of the 192-row front picture.
    EXPECT_EQ(bg.visible({0, 160, 256, 32}), 256 * 32);
    EXPECT_EQ(bg.visible({256, 100, 256, 32}), 256 * 32) << "the demo's score board is not solid";
    // The bands are mostly sky: they must leave the backdrop visible somewhere.
    EXPECT_LT(bg.visible({256, 0, 256, 52}), 256 * 52);
    // Strictly less than the area: a single key pixel in a band is enough to pass.
    EXPECT_LT(bg.visible({256, 52, 256, 32}), 256 * 32);
    // The title's background tile covers its surface completely.
    EXPECT_EQ(sheet("title").visible({192, 0, 64, 64}), 64 * 64);
}

TEST_F(MediaGfx, FontsHoldEveryGlyphInTheirInk) {
    const Sheet& white = sheet("font_white");
    const Sheet& black = sheet("font_black");
    // Runs from '!' to '{', the last glyph of the sheets. The fixed fonts use 8-pixel cells and
    // the variable one 10-pixel cells, with the same cell order. Glyphs without an advance must be
    // drawn too.
    for (int code = 33; code <= 123; ++code) {
        Region r = glyphCell(code, 8);
        EXPECT_GT(white.visible(r), 0) << "fixed font has no glyph for '" << (char)code << "'";
        EXPECT_GT(sheet("font_nokia").visible(glyphCell(code, 10)), 0)
            << "variable font has no glyph for '" << (char)code << "'";
    }
    EXPECT_EQ(white.visible(glyphCell(' ', 8)), 0);
    // Equal sizes must be certain before the loop, which reads the black sheet at the white
    // sheet's coordinates.
    ASSERT_EQ(white.w, black.w);
    ASSERT_EQ(white.h, black.h);
    for (int y = 0; y < white.h; ++y)
        for (int x = 0; x < white.w; ++x) {
            // Stops at the first mismatch. Past this line both pixels are key or both are ink, so
            // one test for the key below serves for both sheets.
            ASSERT_EQ(white.isKey(x, y), black.isKey(x, y)) << "the two fixed fonts differ in shape at " << x << "," << y;
            if (white.isKey(x, y)) continue;
            const std::uint8_t* w = white.at(x, y);
            const std::uint8_t* b = black.at(x, y);
            // White ink so that colour modulation gives the exact menu colours.
            EXPECT_TRUE(w[0] == 255 && w[1] == 255 && w[2] == 255) << x << "," << y;
            EXPECT_TRUE(b[0] == 0 && b[1] == 0 && b[2] == 0) << x << "," << y;
        }
}

TEST_F(MediaGfx, VariableGlyphsFitTheirAdvanceWithTheIntroKerning) {
    // The intro writes with kerning -1, so a glyph of advance w must keep its ink in columns
    // 0 to w-2; the next glyph starts in column w-1.
    const Sheet& font = sheet("font_nokia");
    for (int code = 32; code <= 123; ++code) {
        int w = variableAdvance((char)code);
        // Without this skip, an advance of 0 would make the region below start one column left of
        // the cell.
        if (w == 0) continue;
        Region cell = glyphCell(code, 10);
        // Everything from column w - 1 to the cell's right edge must be blank. For 'I' with
        // advance 4 that is columns 3 to 9, a region 7 wide, leaving columns 0 to 2 for ink; for
        // 'm' with advance 10 it is column 9 alone.
        EXPECT_EQ(font.visible({cell.x + w - 1, cell.y, 10 - (w - 1), 10}), 0)
            << "'" << (char)code << "' reaches past its advance of " << w;
    }
}

TEST_F(MediaGfx, AllSheetsShareOnePaletteOfAtMost32Colours) {
    // One set gathers the colours of all the sheets, so the limit applies to them together. The
    // key colour is skipped before the insert and does not use up one of the 32.
    std::set<std::uint32_t> colours;
    for (const auto& [name, s] : sheets())
        for (int i = 0; i < s.w * s.h; ++i) {
            const std::uint8_t* p = &s.px[i * 4];
            ASSERT_EQ(p[3], 255) << name << ": only the colour key is transparent";
            if (p[0] == 255 && p[1] == 0 && p[2] == 255) continue;
            colours.insert((std::uint32_t)p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_LE(colours.size(), 32u);
}

// A file that cannot be opened reads as an empty string, and two such files compare equal. The
// build comparisons therefore also check that the bytes are not empty.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the picture builder on an assets folder; true when it succeeded.
bool buildPictures(const fs::path& assets, const fs::path& media) {
    // The quotes keep paths with spaces in one piece. The tool takes the assets folder, the output
    // folder and then what to build. Its error output is dropped because some callers expect it to
    // fail; only the exit status is passed on.
    std::string cmd = "\"" + builtMediaTool() + "\" \"" + assets.string() + "\" \"" + media.string() +
                      "\" gfx 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// The process id keeps test processes running side by side apart. Within one process the same name
// gives the same folder, emptied on every call, so a caller must be done with the last one before
// asking again.
fs::path scratchDir(const std::string& what) {
    fs::path root = fs::temp_directory_path() / ("brewquake-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

TEST_F(MediaGfx, TwoBuildsGiveTheSameBytes) {
    SKIP_WITHOUT_MEDIA_TOOL();
    const fs::path root = scratchDir("gfx");
    const fs::path assets = fs::path(BREWQUAKE_SOURCE_DIR) / "assets";
    // Each run writes to a folder of its own, so the second cannot pass by leaving the first one's
    // files in place.
    for (const char* run : {"a", "b"}) ASSERT_TRUE(buildPictures(assets, root / run)) << run;
    for (const char* name : SHEETS) {
        std::string file = std::string(name) + ".png";
        std::string a = readFile(root / "a" / "gfx" / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, readFile(root / "b" / "gfx" / file)) << file << " differs between two runs";
        // The third comparison ties the two fresh builds to the installed sheets, which fails when
        // those were built from other sources.
        EXPECT_EQ(a, readFile(fs::path(gfxDir()) / file)) << file << " differs from the built one";
    }
    fs::remove_all(root);
}

}  // namespace

namespace {

// Source mistakes the picture builder must refuse instead of writing a wrong sheet.
struct BrokenSource {
    const char* what;
    const char* file;      // below assets/
    const char* find;      // text replaced in it ("" appends)
    const char* replace;
};

// The edits lean on the exact text of the sources. Three colours are appended, which passes 32 as
// long as the palette already holds 30. 'I' has an advance of 4 and so three columns for ink, and
// the replacement row "####" is one too wide. Renaming the '{' header to '|' leaves the font
// without its last required glyph.
const BrokenSource BROKEN[] = {
    {"magenta as a palette colour", "palette.txt", "", "X hot_pink 255 0 255\n"},
    {"a 33rd colour", "palette.txt", "", "1 extra_a 1 2 3\n2 extra_b 4 5 6\n3 extra_c 7 8 9\n"},
    {"a variable glyph past its advance", "gfx/font10.txt", "char I\n.\n#\n", "char I\n.\n####\n"},
    {"a font without '{'", "gfx/font10.txt", "char {\n", "char |\n"},
    {"a sprite with a key the palette lacks", "gfx/sprites.txt", ".YY.", ".Y?."},
};

TEST(MediaGfxTool, RefusesBrokenSources) {
    SKIP_WITHOUT_MEDIA_TOOL();
    const fs::path source = fs::path(BREWQUAKE_SOURCE_DIR) / "assets";
    for (const BrokenSource& b : BROKEN) {
        // Every case starts from an unchanged copy, so a refusal comes from its own edit and not
        // from an earlier one. The real assets are never written to.
        const fs::path root = scratchDir("broken");
        fs::copy(source, root / "assets", fs::copy_options::recursive);
        const fs::path file = root / "assets" / b.file;
        std::string text = readFile(file);
        if (*b.find) {
            size_t at = text.find(b.find);
            // Fails when the source no longer contains the text to break; otherwise the case would
            // build good sources and blame the tool. Only the first occurrence is replaced.
            ASSERT_NE(at, std::string::npos) << b.what;
            text.replace(at, std::string(b.find).size(), b.replace);
        } else {
            text += b.replace;
        }
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the builder reads it.
        std::ofstream(file, std::ios::binary) << text;
        EXPECT_FALSE(buildPictures(root / "assets", root / "media")) << b.what << " was accepted";
        fs::remove_all(root);
    }
}

}  // namespace

namespace {

// The palette of assets/palette.txt as RGB words.
std::set<std::uint32_t> paletteColours() {
    // A set, because the icon test looks up every opaque pixel; the file's order and repeated
    // colours are lost.
    std::set<std::uint32_t> colours;
    for (const PaletteColour& colour : readPalette()) colours.insert(colour.rgb);
    return colours;
}

const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

fs::path iconPath(const fs::path& media, int size) {
    return media / "icons" / ("brewquake-" + std::to_string(size) + ".png");
}

// Desktop icons are drawn at every size, not scaled: a smoothed resample would show as colours
// between the palette's or as half-transparent edge pixels.
TEST(MediaIcon, EverySizeIsDrawnCrispInThePalette) {
    const std::set<std::uint32_t> palette = paletteColours();
    // An unreadable palette would make every opaque pixel count as a stranger, so it is ruled out
    // first.
    ASSERT_FALSE(palette.empty());
    const fs::path media = fs::path(builtGameDir()) / "media";
    for (int size : ICON_SIZES) {
        SCOPED_TRACE("icon of " + std::to_string(size) + " px");
        Sheet icon;
        ASSERT_TRUE(icon.load(iconPath(media, size).string())) << iconPath(media, size);
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        int opaque = 0;
        // Collects distinct colours rather than failing on each pixel, so one bad shade gives one
        // message instead of thousands.
        std::set<std::uint32_t> strangers;
        for (int i = 0; i < size * size; ++i) {
            const std::uint8_t* p = &icon.px[i * 4];
            ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "half-transparent pixel " << i % size << "," << i / size;
            // The colour stored under a fully transparent pixel is not seen, so it need not be in
            // the palette.
            if (p[3] == 0) continue;
            ++opaque;
            const std::uint32_t rgb = (std::uint32_t)p[0] << 16 | p[1] << 8 | p[2];
            if (!palette.count(rgb)) strangers.insert(rgb);
        }
        EXPECT_TRUE(strangers.empty()) << strangers.size() << " colours outside the palette";
        // The rounded corners are see-through, the middle is painted.
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.at(x, y)[3], 0) << "corner " << x << "," << y;
        EXPECT_EQ(icon.at(size / 2, size / 2)[3], 255);
        // Integer arithmetic: at 16 px the bound is 256 * 3 / 4 = 192, so at least 193 pixels must
        // be painted.
        EXPECT_GT(opaque, size * size * 3 / 4);
    }
    // The game folder's own icon is the 64 px one.
    EXPECT_EQ(readFile(media / "icon.png"), readFile(iconPath(media, 64)));
}

TEST(MediaIcon, ABuildGivesTheSameBytes) {
    SKIP_WITHOUT_MEDIA_TOOL();
    const fs::path root = scratchDir("icon");
    // The source folder is joined to the text on either side by the compiler, which requires the
    // macro to be a string literal.
    const std::string cmd = "\"" + builtMediaTool() + "\" \"" BREWQUAKE_SOURCE_DIR "/assets\" \"" +
                            root.string() + "\" icon";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const fs::path built = fs::path(builtGameDir()) / "media";
    for (int size : ICON_SIZES) {
        const std::string icon = readFile(iconPath(root, size));
        // Without this check, an icon missing from both folders would compare as equal.
        EXPECT_FALSE(icon.empty()) << size;
        EXPECT_EQ(icon, readFile(iconPath(built, size))) << size << " px differs from the built one";
    }
    fs::remove_all(root);
}

}  // namespace
