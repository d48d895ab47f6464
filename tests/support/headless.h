// SPDX-License-Identifier: MIT
// Shared test support: a headless SDL renderer to draw into and read back, and a temporary game
// folder (bin/, data/, media/ side by side) for tests that run the real start-up.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Sets the dummy video driver, the software renderer and the dummy audio driver unless the
// environment already chose others. Call before SDL_Init.
void useHeadlessDrivers();

struct Rgba {
    Uint8 r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

// A real software renderer drawing into a 256 x 192 RGBA8888 target, as the game's back buffer.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fills the target with one colour.
    void clear(Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255);
    // Reads one pixel of the current render target.
    Rgba pixel(int x, int y);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
};

// Makes the window 300 x 220, the screen once with bars of 22 and 14 pixels: no whole multiple of
// the screen, as in the fullscreen modes. Returns the window's surface, null if it has none.
SDL_Surface* sizeWindowForBars(SDL_Window* window);
// One pixel of the window as last drawn (alpha 255; {1, 2, 3, 4} when there is no such pixel). The
// software renderer draws straight into the window's surface, which a present leaves as it is.
Rgba windowPixel(SDL_Window* window, int x, int y);

// Writes an RGBA image as PNG (for image fixtures).
bool writePng(const std::string& path, int w, int h, const std::vector<Uint8>& rgba);

// A fresh game folder under the system's temporary directory, removed on destruction.
// With media, media/ is a copy of the built game's media so a test may damage it.
class TempGameFolder {
public:
    explicit TempGameFolder(bool withMedia = true);
    ~TempGameFolder();
    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;

    std::string root;   // the folder itself
    std::string bin;    // root/bin
    std::string data;   // root/data
    std::string media;  // root/media
    // A path for argv[0] as if the game's executable lived in bin/.
    std::string executable() const { return bin + "/brewquake"; }
};

// The built game folder (with its real media and executable).
std::string builtGameDir();
// Every media file of the game, relative to media/ ("gfx/balloon.png", ...), in catalogue order.
const std::vector<std::string>& mediaFileNames();
// True when the media tool has produced every file of the game.
bool builtMediaComplete();
