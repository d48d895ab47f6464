// SPDX-License-Identifier: MIT
// Coordinate and transparent sprite sheets written as PNG and loaded as the game loads them.
#include "support/sheet.h"

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// drawnFrom() takes alpha 0 to mean that nothing was drawn, so the target has to start fully
// transparent.
void SheetTest::SetUp() {
    RendererTest::SetUp();
    clear(0, 0, 0, 0);
}

void SheetTest::loadCoordinateSheet(LTexture& texture, int width, int height) {
    loadSheet(texture, width, height, true);
}

void SheetTest::loadTransparentSheet(LTexture& texture, int width, int height) {
    loadSheet(texture, width, height, false);
}

// The assertions below return from this function alone, so after a failed load the calling test
// goes on unless it checks for the failure itself.
void SheetTest::loadSheet(LTexture& texture, int width, int height, bool coordinates) {
    std::vector<Uint8> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Uint8* p = &rgba[(size_t(y) * width + x) * 4];
            // The column has one byte: columns 256 apart would read back the same.
            if (coordinates) {
                // Rows stay below 512, so blue is 0 or 1 and no pixel is the colour key.
                p[0] = Uint8(x);
                // Row 300 is stored as green 44 and blue 1, and drawnFrom() joins them again as 44
                // + 256.
                p[1] = Uint8(y & 0xff);
                p[2] = Uint8(y >> 8);
            } else {
                p[0] = COLOR_KEY_R;
                p[1] = COLOR_KEY_G;
                p[2] = COLOR_KEY_B;
            }
            p[3] = 255;
        }
    }
    // In a folder of this process's own: ctest runs test processes side by side, and in the web
    // build every process has the same id.
    struct SheetFolder {
        std::string path;
        SheetFolder() {
            // mkdtemp writes the final name over the X's in place; if it fails, path stays empty,
            // which the assertion below reports.
            std::string pattern = (std::filesystem::temp_directory_path() / "brewquake-sheets-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
        ~SheetFolder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    // Static, so the process makes one folder at its first sheet and removes it at exit.
    static const SheetFolder folder;
    ASSERT_FALSE(folder.path.empty()) << "no folder for the sheets";
    static int serial = 0;
    const std::string path = folder.path + "/sheet-" + std::to_string(serial++) + ".png";
    ASSERT_TRUE(writePng(path, width, height, rgba));
    ASSERT_TRUE(texture.loadFromFile(path, renderer));
    // A failed assertion above skips this, and the file then goes with the folder.
    std::filesystem::remove(path);
}

SDL_Point SheetTest::drawnFrom(int x, int y) {
    const Rgba c = pixel(x, y);
    // Tested before the colour, since cleared black would otherwise pass for sheet pixel (0, 0).
    if (c.a == 0) return SDL_Point{-1, -1};
    return SDL_Point{c.r, c.g | (c.b << 8)};
}

::testing::AssertionResult SheetTest::drewCell(int x, int y, int cellX, int cellY, int width, int height) {
    // Four samples stand for the whole square. For a 16 x 16 cell at (32, 0) drawn at (100, 50),
    // the pixel at (115, 65) must be (47, 15), while (116, 50) and (100, 66) must be empty.
    const SDL_Point first = drawnFrom(x, y);
    const SDL_Point last = drawnFrom(x + width - 1, y + height - 1);
    const SDL_Point right = drawnFrom(x + width, y);
    const SDL_Point below = drawnFrom(x, y + height);
    if (first.x != cellX || first.y != cellY)
        return ::testing::AssertionFailure() << "drew sheet pixel (" << first.x << ", " << first.y << ") at (" << x
                                             << ", " << y << "), expected (" << cellX << ", " << cellY << ")";
    if (last.x != cellX + width - 1 || last.y != cellY + height - 1)
        return ::testing::AssertionFailure() << "the drawn square ends at sheet pixel (" << last.x << ", " << last.y
                                             << ")";
    if (right.x != -1 || below.x != -1)
        return ::testing::AssertionFailure() << "drew more than " << width << " x " << height;
    return ::testing::AssertionSuccess();
}
