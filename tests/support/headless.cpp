// SPDX-License-Identifier: MIT
// Shared test support: headless renderer, PNG fixtures and temporary game folders.
#include "support/headless.h"

#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

// Gives tests a renderer that needs no display, pixels to read back, PNG files and throw-away game
// folders. The SDL drivers are chosen through environment variables, which must be set before SDL
// starts the subsystem concerned. RendererTest draws into a texture and pixel reads from it, while
// windowPixel reads a window's own surface. TempGameFolder builds a folder tree with or without
// the built media and deletes it at the end of its life.
void useHeadlessDrivers() {
    // The final 0 keeps a value that is already set, so the environment can choose another driver
    // and repeated calls change nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

namespace {
// ctest hands the test properties only the first of the three settings (gtest_discover_tests
// splits the list), so the test program chooses the headless drivers itself before any test.
const bool gHeadlessAtStart = (useHeadlessDrivers(), true);
}  // namespace

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

void RendererTest::SetUp() {
    useHeadlessDrivers();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 256, 192, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 256, 192);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    // From here on, drawing and pixel reads go to the texture and not to the hidden window.
    SDL_SetRenderTarget(renderer, target);
    clear(0, 0, 0);
}

void RendererTest::TearDown() {
    // This also runs after a SetUp that stopped halfway, hence the checks. The texture goes before
    // its renderer, because destroying the renderer would free it too.
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The renderer keeps this draw colour afterwards, so later drawing that sets none of its own uses
// it.
void RendererTest::clear(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_RenderClear(renderer);
}

Rgba RendererTest::pixel(int x, int y) {
    SDL_Rect rect{x, y, 1, 1};
    // Zeroed so that a failed read, which is recorded as a test failure, does not return random
    // bytes.
    Uint8 p[4] = {0, 0, 0, 0};
    // ABGR8888 is byte order R, G, B, A on little-endian machines.
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ABGR8888, p, 4), 0) << SDL_GetError();
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Resizing makes a surface fetched earlier invalid, so callers must use the one returned here. It
// belongs to the window and must not be freed.
SDL_Surface* sizeWindowForBars(SDL_Window* window) {
    SDL_SetWindowSize(window, 300, 220);
    SDL_PumpEvents();
    return SDL_GetWindowSurface(window);
}

Rgba windowPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || x >= surface->w || y >= surface->h) return Rgba{1, 2, 3, 4};
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    // Copies only as many bytes as the format uses. With value starting at 0, the unused high
    // bytes stay clear on a little-endian machine.
    memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Rgba c{0, 0, 0, 255};
    SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
    return c;
}

bool writePng(const std::string& path, int w, int h, const std::vector<Uint8>& rgba) {
    // Rows follow each other without padding, so rgba must hold w * h * 4 bytes: 262144 for a 256
    // x 256 image.
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

TempGameFolder::TempGameFolder(bool withMedia) {
    std::string pattern = (fs::temp_directory_path() / "brewquake-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place to make a unique name, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    root = mkdtemp(buf.data());
    bin = root + "/bin";
    data = root + "/data";
    media = root + "/media";
    fs::create_directories(bin);
    fs::create_directories(data);
    // Without built media the folder gets an empty media/ and no error; tests that need the files
    // check builtMediaComplete.
    if (withMedia && fs::exists(builtGameDir() + "/media"))
        fs::copy(builtGameDir() + "/media", media, fs::copy_options::recursive);
    else
        fs::create_directories(media);
}

TempGameFolder::~TempGameFolder() {
    std::error_code ec;
    // A test may have taken access rights away, and deleting entries needs them back. Errors go
    // into ec, since an exception leaving a destructor would end the program.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

std::string builtGameDir() {
    return BREWQUAKE_GAME_DIR;
}

const std::vector<std::string>& mediaFileNames() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between calls.
    static const std::vector<std::string> names = {
        "music/intro.ogg", "music/playing.ogg", "music/title.ogg",
        "sound/balloon.wav", "sound/bullet.wav", "sound/menu_select.wav", "sound/menu_cancel.wav",
        "sound/menu_move.wav", "sound/title.wav", "sound/player_collision.wav", "sound/hiscore.wav",
        "sound/itemdrop.wav", "sound/itempickup.wav", "sound/coffeeout.wav", "sound/stage_change.wav",
        "sound/bubble1.wav", "sound/bubble2.wav", "sound/bubble3.wav", "sound/bubble4.wav",
        "gfx/balloon.png", "gfx/bullet.png", "gfx/font_black.png", "gfx/font_nokia.png",
        "gfx/font_white.png", "gfx/game_bg.png", "gfx/game_text.png", "gfx/intro.png",
        "gfx/items.png", "gfx/logo.png", "gfx/menu.png", "gfx/player_body.png",
        "gfx/player_legs.png", "gfx/player_death.png", "gfx/title.png"};
    return names;
}

bool builtMediaComplete() {
    // Checks only that each file exists, not that it can be loaded, and stops at the first one
    // absent.
    for (const std::string& name : mediaFileNames())
        if (!fs::exists(builtGameDir() + "/media/" + name)) return false;
    return true;
}
