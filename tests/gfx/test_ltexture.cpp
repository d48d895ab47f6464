// SPDX-License-Identifier: MIT
// LTexture: decoding every kind of PNG to RGBA with magenta transparent, drawing clips at their own
// size, colour and alpha modulation, reloading and releasing.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "constants.h"
#include "gfx/ltexture.h"
#include "support/headless.h"

namespace {

// Channels are only 0 or 255 and alpha is full, so drawing these unmodulated gives values that can
// be compared exactly. SetUp clears the target to BACKGROUND, so reading it back means that
// nothing was drawn there or that the texel was transparent.
const Rgba BACKGROUND{0, 0, 255, 255};
const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba WHITE{255, 255, 255, 255};

// ---- A palette PNG written by hand: stb_image_write only writes grey, RGB and RGBA ----

Uint32 crc32(const std::vector<Uint8>& bytes, size_t from) {
    // The register starts at all ones and is inverted at the end, as PNG chunk CRCs require.
    Uint32 crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); i++) {
        crc ^= bytes[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Appends the most significant byte first, the order PNG uses for its integers: 4 becomes 0, 0, 0,
// 4.
void putBE32(std::vector<Uint8>& out, Uint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<Uint8>(v >> shift));
}

// The length field counts the data alone, while the CRC covers the type and the data but not the
// length. That is why type and data are joined in body first. The type must have at least four
// characters.
void putChunk(std::vector<Uint8>& png, const char* type, const std::vector<Uint8>& data) {
    putBE32(png, static_cast<Uint32>(data.size()));
    std::vector<Uint8> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBE32(png, crc32(body, 0));
}

// An 8-bit indexed PNG; the image data goes in one stored (uncompressed) deflate block.
bool writePalettePng(const std::string& path, int w, int h, const std::vector<Rgba>& palette,
                     const std::vector<Uint8>& indexes) {
    // Every row gets a filter byte in front, so a 4 x 1 image takes 5 bytes. The indexes must hold
    // at least w * h entries, because the row ranges are copied unchecked.
    std::vector<Uint8> raw;
    for (int y = 0; y < h; y++) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), indexes.begin() + y * w, indexes.begin() + (y + 1) * w);
    }
    // Two bytes of zlib header, then a block header whose bits say "last block" and "stored".
    std::vector<Uint8> zlib = {0x78, 0x01, 0x01};
    // A stored block has a 16-bit length, so raw may not exceed 65535 bytes. The length goes in
    // low byte first, followed by its complement: 5 bytes of raw give 05 00 FA FF.
    const Uint16 len = static_cast<Uint16>(raw.size());
    zlib.push_back(len & 0xFF);
    zlib.push_back(len >> 8);
    zlib.push_back(~len & 0xFF);
    zlib.push_back((~len >> 8) & 0xFF);
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    // Adler-32 of the uncompressed bytes, which closes the zlib stream. For raw bytes 0, 0, 1, 2,
    // 3 it ends with a = 7 and b = 15, stored as 00 0F 00 07; unlike the block length, it is
    // big-endian.
    Uint32 a = 1, b = 0;
    for (Uint8 byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBE32(zlib, (b << 16) | a);

    std::vector<Uint8> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<Uint8> ihdr;
    putBE32(ihdr, w);
    putBE32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed colour
    putChunk(png, "IHDR", ihdr);
    std::vector<Uint8> plte;
    // The position in the palette is the index that pixels use. Alpha is dropped and no
    // transparency chunk is written, so every entry is opaque in the file. PLTE has to come before
    // IDAT.
    for (const Rgba& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
    putChunk(png, "PLTE", plte);
    putChunk(png, "IDAT", zlib);
    putChunk(png, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return bool(f);
}

// A 4 x 1 image of the given colours written with the given number of components.
bool writeRow(const std::string& path, const std::vector<Rgba>& row, int components) {
    std::vector<Uint8> bytes;
    for (const Rgba& c : row) {
        // One component keeps red as the grey level, two keep red and alpha, and three or four
        // take that many leading channels. With 1 or 3 components the alpha given by the caller is
        // therefore lost.
        const Uint8 all[4] = {c.r, c.g, c.b, c.a};
        if (components == 1) bytes.push_back(c.r);
        if (components == 2) bytes.insert(bytes.end(), {c.r, c.a});
        if (components >= 3) bytes.insert(bytes.end(), all, all + components);
    }
    const int w = static_cast<int>(row.size());
    return stbi_write_png(path.c_str(), w, 1, components, bytes.data(), w * components) != 0;
}

// A w x h image of one colour.
bool writeSolid(const std::string& path, int w, int h, Rgba c) {
    std::vector<Uint8> rgba;
    for (int i = 0; i < w * h; i++) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return writePng(path, w, h, rgba);
}

class LTextureTest : public RendererTest {
protected:
    void SetUp() override {
        // The base class is set up first, then the target is painted blue for every test of this
        // fixture.
        RendererTest::SetUp();
        clear(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b);
    }
    std::string path(const std::string& name) { return folder.root + "/" + name; }

    TempGameFolder folder{false};
};

// ---- Decoding ----

struct FormatCase {
    const char* name;
    int components;  // 0: indexed colour
    // What the four pixels look like drawn over blue.
    Rgba drawn[4];
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Failures then show the case name instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one LTextureTest already has.
class LTextureFormatTest : public LTextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LTextureFormatTest, LoadsAsRgbaWithMagentaTransparent) {
    const FormatCase& fc = GetParam();
    const std::string file = path(std::string(fc.name) + ".png");
    // The key colour is opaque in the file, so only the loader's colour keying can make this pixel
    // let the blue through.
    const Rgba magenta{COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B, 255};
    if (fc.components == 0) {
        ASSERT_TRUE(writePalettePng(file, 4, 1, {RED, magenta, GREEN, WHITE}, {0, 1, 2, 3}));
    } else {
        // Grey images cannot hold magenta: their test pixels are grey levels and a half-transparent white.
        const std::vector<Rgba> colour = {RED, magenta, GREEN, Rgba{255, 255, 255, 128}};
        const std::vector<Rgba> grey = {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}, Rgba{128, 128, 128, 255},
                                        Rgba{255, 255, 255, 128}};
        ASSERT_TRUE(writeRow(file, fc.components <= 2 ? grey : colour, fc.components));
    }

    LTexture texture;
    ASSERT_TRUE(texture.loadFromFile(file, renderer));
    EXPECT_EQ(texture.getWidth(), 4);
    EXPECT_EQ(texture.getHeight(), 1);
    SDL_Rect clip{0, 0, 4, 1};
    texture.render(renderer, 10, 20, &clip);
    for (int i = 0; i < 4; i++) {
        const Rgba p = pixel(10 + i, 20);
        // A difference of 1 allows for rounding in the blend. Alpha is not compared.
        EXPECT_NEAR(p.r, fc.drawn[i].r, 1) << fc.name << " pixel " << i << " " << p;
        EXPECT_NEAR(p.g, fc.drawn[i].g, 1) << fc.name << " pixel " << i << " " << p;
        EXPECT_NEAR(p.b, fc.drawn[i].b, 1) << fc.name << " pixel " << i << " " << p;
    }
}

// White at alpha 128 over blue: red and green are 255 * 128 / 255 = 128, and blue is 128 + 127 =
// 255.
const Rgba HALF_WHITE_OVER_BLUE{128, 128, 255, 255};
// Each name becomes both a test name and a file name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LTexture, LTextureFormatTest,
    ::testing::Values(
        FormatCase{"rgba", 4, {RED, BACKGROUND, GREEN, HALF_WHITE_OVER_BLUE}},
        FormatCase{"rgb", 3, {RED, BACKGROUND, GREEN, WHITE}},  // no alpha: opaque
        FormatCase{"palette", 0, {RED, BACKGROUND, GREEN, WHITE}},
        FormatCase{"grey", 1, {Rgba{0, 0, 0, 255}, WHITE, Rgba{128, 128, 128, 255}, WHITE}},
        FormatCase{"grey_alpha", 2, {Rgba{0, 0, 0, 255}, WHITE, Rgba{128, 128, 128, 255}, HALF_WHITE_OVER_BLUE}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The process ends on an image that cannot be decoded; no renderer is needed to get there.
TEST(LTextureDeathTest, UndecodableImageEndsTheProcessWithStatusOne) {
#if GTEST_HAS_DEATH_TEST
    // The files are prepared here because each EXPECT_EXIT statement runs in a child process,
    // whose exit leaves this one running.
    TempGameFolder folder(false);
    const std::string notAnImage = folder.root + "/broken.png";
    {
        std::ofstream f(notAnImage);
        f << "this is not a picture";
    }
    const std::string truncated = folder.root + "/truncated.png";
    {
        ASSERT_TRUE(writeSolid(folder.root + "/whole.png", 16, 16, RED));
        std::ifstream in(folder.root + "/whole.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature and IHDR chunk take 33 bytes, so 40 bytes keep a whole header but cut the
        // next chunk before its length and type are complete. The temporary stream is closed at
        // the end of the statement, before the file is loaded.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 40);
    }
    // The last path is never created, which covers a file that cannot be opened.
    for (const std::string& file : {notAnImage, truncated, folder.root + "/missing.png"}) {
        EXPECT_EXIT(
            {
                LTexture texture;
                texture.loadFromFile(file, nullptr);
            },
            ::testing::ExitedWithCode(1), "Loading image failed: ")
            << file;
    }
#else
    GTEST_SKIP() << "GoogleTest has no death tests where a process cannot fork (the web build)";
#endif
}

// ---- Drawing ----

TEST_F(LTextureTest, ClipIsDrawnAtItsOwnSizeFromItsOwnRegion) {
    // 32 x 32: left half red, right half green.
    std::vector<Uint8> rgba;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const Rgba c = x < 16 ? RED : GREEN;
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    ASSERT_TRUE(writePng(path("halves.png"), 32, 32, rgba));
    LTexture texture;
    ASSERT_TRUE(texture.loadFromFile(path("halves.png"), renderer));

    // The clip covers x 20 to 27, and the result must cover x 50 to 57 and y 60 to 67. Columns 49
    // and 58 and row 68 lie just outside, so a stretched or shifted copy would show there.
    SDL_Rect clip{20, 4, 8, 8};  // inside the green half
    texture.render(renderer, 50, 60, &clip);
    EXPECT_EQ(pixel(50, 60), GREEN);
    EXPECT_EQ(pixel(57, 67), GREEN);
    EXPECT_EQ(pixel(58, 60), BACKGROUND);
    EXPECT_EQ(pixel(50, 68), BACKGROUND);
    EXPECT_EQ(pixel(49, 60), BACKGROUND);

    // No clip: the whole texture at its size.
    texture.render(renderer, 100, 100, nullptr);
    // The last pixel is at 100 + 31 = 131; 132 is the first one beyond the texture.
    EXPECT_EQ(pixel(100, 100), RED);
    EXPECT_EQ(pixel(131, 131), GREEN);
    EXPECT_EQ(pixel(132, 131), BACKGROUND);
}

TEST_F(LTextureTest, ColourModulationStaysUntilSetBackToWhite) {
    ASSERT_TRUE(writeSolid(path("white.png"), 4, 4, WHITE));
    LTexture texture;
    ASSERT_TRUE(texture.loadFromFile(path("white.png"), renderer));
    SDL_Rect clip{0, 0, 4, 4};

    // One call must tint both draws that follow, as the modulation belongs to the texture and not
    // to a single draw.
    texture.setColor(255, 0, 0);
    texture.render(renderer, 0, 0, &clip);
    texture.render(renderer, 10, 0, &clip);
    EXPECT_EQ(pixel(0, 0), RED);
    EXPECT_EQ(pixel(10, 0), RED);

    texture.setColor(255, 255, 255);
    texture.render(renderer, 20, 0, &clip);
    EXPECT_EQ(pixel(20, 0), WHITE);
}

TEST_F(LTextureTest, AlphaModulationBlendsOverTheTarget) {
    ASSERT_TRUE(writeSolid(path("white.png"), 4, 4, WHITE));
    LTexture texture;
    ASSERT_TRUE(texture.loadFromFile(path("white.png"), renderer));
    SDL_Rect clip{0, 0, 4, 4};
    // Over the blue background the blue channel would be 128 + 127 = 255 whatever the alpha; over
    // black it shows the alpha directly.
    clear(0, 0, 0);
    texture.setAlpha(128);
    texture.render(renderer, 0, 0, &clip);
    const Rgba p = pixel(1, 1);
    EXPECT_NEAR(p.r, 128, 1) << p;
    EXPECT_NEAR(p.b, 128, 1) << p;
}

// ---- Lifecycle ----

TEST_F(LTextureTest, ReloadReplacesTheImageAndItsSize) {
    ASSERT_TRUE(writeSolid(path("red.png"), 4, 2, RED));
    ASSERT_TRUE(writeSolid(path("green.png"), 3, 5, GREEN));
    LTexture texture;
    ASSERT_TRUE(texture.loadFromFile(path("red.png"), renderer));
    ASSERT_TRUE(texture.loadFromFile(path("green.png"), renderer));
    EXPECT_EQ(texture.getWidth(), 3);
    EXPECT_EQ(texture.getHeight(), 5);
    texture.render(renderer, 0, 0, nullptr);
    // Pixel (2, 4) exists only in the 3 x 5 image and (3, 0) only in the 4 x 2 one, so together
    // they show that the new size is the one drawn.
    EXPECT_EQ(pixel(2, 4), GREEN);
    EXPECT_EQ(pixel(3, 0), BACKGROUND);
}

TEST_F(LTextureTest, FreeEmptiesAndIsHarmlessOnAnEmptyObject) {
    LTexture texture;
    texture.free();
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getHeight(), 0);

    ASSERT_TRUE(writeSolid(path("red.png"), 4, 2, RED));
    ASSERT_TRUE(texture.loadFromFile(path("red.png"), renderer));
    texture.free();
    // The second call checks that the first left no stale texture handle to be destroyed twice.
    texture.free();
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getHeight(), 0);
    texture.render(renderer, 0, 0, nullptr);  // nothing to draw
    EXPECT_EQ(pixel(0, 0), BACKGROUND);
}

TEST_F(LTextureTest, BlankTargetCanBeDrawnIntoAndThenDrawn) {
    LTexture texture;
    ASSERT_TRUE(texture.createBlank(renderer, 16, 8, SDL_TEXTUREACCESS_TARGET));
    EXPECT_EQ(texture.getWidth(), 16);
    EXPECT_EQ(texture.getHeight(), 8);

    texture.setAsRenderTarget(renderer);
    SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
    SDL_RenderClear(renderer);
    // The target must be restored before drawing, or the texture would be rendered while it is
    // itself the target. The copy then ends at x 30 + 15 = 45 and y 30 + 7 = 37.
    SDL_SetRenderTarget(renderer, target);
    texture.render(renderer, 30, 30, nullptr);
    EXPECT_EQ(pixel(30, 30), GREEN);
    EXPECT_EQ(pixel(45, 37), GREEN);
    EXPECT_EQ(pixel(46, 37), BACKGROUND);
}

TEST_F(LTextureTest, FailedBlankTextureReportsAndLeavesNothingBehind) {
    ASSERT_TRUE(writeSolid(path("red.png"), 4, 2, RED));
    LTexture texture;
    // An image is loaded first so that the failing call has an old size to discard.
    ASSERT_TRUE(texture.loadFromFile(path("red.png"), renderer));

    ::testing::internal::CaptureStdout();
    const bool made = texture.createBlank(renderer, 0, 0, SDL_TEXTUREACCESS_TARGET);
    // Pushes buffered C output into the capture before it is read.
    fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(made);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves SDL's own error text open.
    EXPECT_EQ(out.rfind("Unable to create blank texture! SDL Error: ", 0), 0u) << out;
    // Not the old image's size with no texture behind it.
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getHeight(), 0);
}

}  // namespace
