// SPDX-License-Identifier: MIT
// The director's platform start-up, display settings, the fixed logic tick of the playing loop,
// frame pacing, render resets and the system's close requests. These run on the dummy video
// driver.
#include <gtest/gtest.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/ltexture.h"
#include "gfx/movingsprite.h"
#include "platform/closesignals.h"
#include "platform/gameclock.h"
#include "platform/session.h"
#include "play/player.h"
#include "support/bytes.h"
#ifndef _WIN32
#include "support/closesignals.h"
#endif
#include "support/director.h"
#include "support/fastclock.h"
#include "support/headless.h"
#include "support/play.h"
#include "support/sanitizer.h"
#include "support/scopedenv.h"

namespace {

Uint32 gFakeNow = 0;
Uint32 gFakeStep = 0;  // added after every read, to play a display that takes time per frame
Uint32 fakeClock() {
    const Uint32 now = gFakeNow;
    gFakeNow += gFakeStep;
    return now;
}

// A director with the platform open (initSDL) in an empty game folder: no media loaded.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        folder = std::make_unique<TempGameFolder>(false);
        director = new GameDirector();
        output = captureStdout([&] {
            director->setExecutablePath(folder->executable());
            director->setFileList();
            started = director->initSDL();
        });
        ASSERT_TRUE(started) << output;
    }
    void TearDown() override {
        setGameClock(nullptr);
        if (director) captureStdout([&] { delete director; });
        folder.reset();
    }

    std::unique_ptr<TempGameFolder> folder;
    GameDirector* director = nullptr;
    std::string output;
    bool started = false;
};

TEST_F(PlatformTest, InitSdlReportsTheMissingJoystickAndOpensTheWindow) {
    // The hint is accepted and no controller is attached: only the joystick warning and the
    // closing empty line.
    EXPECT_EQ(output, "Warning: No joysticks connected!\n\n");
    EXPECT_FALSE(director->mGameControllerFound);
    EXPECT_EQ(director->mGameController, nullptr);

    int w = 0, h = 0;
    SDL_GetWindowSize(director->mWindow, &w, &h);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 576);
    EXPECT_STREQ(SDL_GetWindowTitle(director->mWindow), "Brewquake");

    SDL_RenderGetLogicalSize(director->mRenderer, &w, &h);
    EXPECT_EQ(w, int(SCREEN_WIDTH));
    EXPECT_EQ(h, int(SCREEN_HEIGHT));
    // Scaled by whole numbers only, so a fullscreen mode read from config.bin stays crisp.
    EXPECT_EQ(SDL_RenderGetIntegerScale(director->mRenderer), SDL_TRUE);
    SDL_BlendMode blend;
    SDL_GetRenderDrawBlendMode(director->mRenderer, &blend);
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);

    struct Target {
        SDL_Texture* texture;
        int w, h;
    };
    for (const Target& t : {Target{director->mBackbuffer, SCREEN_WIDTH, SCREEN_HEIGHT},
                            Target{director->mTitleSurface, TITLE_SURFACE_WIDTH, TITLE_SURFACE_HEIGHT},
                            Target{director->mInstructionsSurface, SCREEN_WIDTH, SCREEN_HEIGHT}}) {
        ASSERT_NE(t.texture, nullptr);
        Uint32 format = 0;
        int access = 0, tw = 0, th = 0;
        SDL_QueryTexture(t.texture, &format, &access, &tw, &th);
        // The software renderer's targets take the window's own layout of 8 bits a channel, in
        // which it blends fast; they are opaque, and copied without blending.
        EXPECT_EQ(format, SDL_GetWindowPixelFormat(director->mWindow));
        EXPECT_EQ(SDL_PIXELLAYOUT(format), SDL_PACKEDLAYOUT_8888);
        SDL_BlendMode targetBlend;
        SDL_GetTextureBlendMode(t.texture, &targetBlend);
        EXPECT_EQ(targetBlend, SDL_BLENDMODE_NONE);
        EXPECT_EQ(access, SDL_TEXTUREACCESS_TARGET);
        EXPECT_EQ(tw, t.w);
        EXPECT_EQ(th, t.h);
    }
}

// The icon's decoded picture and its surface are let go once the window has its icon: given
// again and again, it holds no more memory.
TEST(WindowIcon, IsGivenWithoutHoldingItsPicture) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the heap in use is read from glibc's mallinfo2";
#else
    SKIP_WITHOUT_MEDIA();
    useHeadlessDrivers();
    TempGameFolder folder(true);
    GameDirector* director = nullptr;
    ASSERT_NE(director = startDirector(folder), nullptr);
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    director->setWindowIcon();
    const long long first = inUse();
    for (int i = 0; i < 500; i++) director->setWindowIcon();
    // A leak of the picture would hold 16 kB a time, of the surface a few hundred bytes.
    EXPECT_LT(inUse() - first, 32 * 1024);
    captureStdout([&] { delete director; });
#endif
}

TEST(GameDirectorDisplay, ChangeFullScreenModeCyclesAndMendsUnknownModes) {
    struct Case {
        Uint32 from, to;
    };
    const Case cases[] = {{0, SDL_WINDOW_FULLSCREEN},
                          {SDL_WINDOW_FULLSCREEN, SDL_WINDOW_FULLSCREEN_DESKTOP},
                          {SDL_WINDOW_FULLSCREEN_DESKTOP, 0},
                          {5, 0}};
    TempGameFolder folder(false);
    GameDirector* director = new GameDirector();
    director->setExecutablePath(folder.executable());
    director->setFileList();
    for (const Case& c : cases) {
        director->mFullScreenMode = c.from;
        director->changeFullScreenMode();
        EXPECT_EQ(director->mFullScreenMode, c.to) << "from " << c.from;
    }
    director->mFullScreenMode = 0;
    for (int i = 0; i < 3; i++) director->changeFullScreenMode();
    EXPECT_EQ(director->mFullScreenMode, 0u);
    // Only the stored value changes: there is no window to touch.
    EXPECT_EQ(director->mWindow, nullptr);
    captureStdout([&] { delete director; });
}

TEST_F(PlatformTest, DisplaySettingsResizeTheWindowToTheScale) {
    director->mFullScreenMode = 0;
    director->mWindowSize = 2;
    director->applyDisplaySettings();
    int w = 0, h = 0;
    SDL_GetWindowSize(director->mWindow, &w, &h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 384);
}

// The playing loop's tick: strictly more than mTicksSpeed (15) ms since the last tick, one tick at
// most per pass, no catch-up. The clock is a fake, so nothing waits.
TEST_F(PlatformTest, PlayingTickRunsAfterMoreThanFifteenMillisecondsAndNeverCatchesUp) {
    director->init(false);  // a prepared game: the play screen draws the reset's sprites
    director->mMusic[MUSIC_PLAYING].music = VA_LoadMusic("no-such-track.ogg");  // an empty track
    director->mTicksSpeed = TICKS_SPEED;
    director->mGameStatus = GAME_STATE_PLAYING;
    setGameClock(fakeClock);
    gFakeStep = 0;

    struct Pass {
        Uint32 now;
        Uint32 counterAfter;
        Uint32 ticksAfter;
    };
    const Uint32 start = 100000;
    const Pass passes[] = {
        {start + 15, 0, start},         // exactly 15 ms: no tick
        {start + 16, 1, start + 16},    // 16 ms: one tick, recorded at the time read
        {start + 16, 1, start + 16},    // no time passed
        {start + 216, 2, start + 216},  // a 200 ms stall: still one tick
        {start + 217, 2, start + 216},  // and the lost time is not made up
        {start + 232, 3, start + 232},
    };
    director->mTicks = start;
    director->mGameCounter = 0;
    for (const Pass& p : passes) {
        gFakeNow = p.now;
        director->runGameFrame();
        EXPECT_EQ(director->mGameCounter, p.counterAfter) << "at +" << p.now - start;
        EXPECT_EQ(director->mTicks, p.ticksAfter) << "at +" << p.now - start;
    }
    EXPECT_EQ(director->getGameStatus(), GAME_STATE_PLAYING);

    // The unsigned difference also holds across the 32-bit wrap of the clock.
    director->mTicks = 0xFFFFFFF8u;
    gFakeNow = 8;  // 16 ms later
    director->runGameFrame();
    EXPECT_EQ(director->mGameCounter, 4u);

    VA_StopMusic();
    VA_DeleteMusic(director->mMusic[MUSIC_PLAYING].music);
    director->mMusic[MUSIC_PLAYING].music = nullptr;
}

TEST_F(PlatformTest, WindowCloseEndsPlayAfterThatTicksUpdate) {
    director->init(false);  // a prepared game: the play screen draws the reset's sprites
    director->mMusic[MUSIC_PLAYING].music = VA_LoadMusic("no-such-track.ogg");
    director->mGameStatus = GAME_STATE_PLAYING;
    setGameClock(fakeClock);
    gFakeNow = 5000;
    gFakeStep = 0;
    director->mTicks = 0;
    director->mGameCounter = 0;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event later{};
    later.type = SDL_USEREVENT;
    SDL_PushEvent(&quit);
    SDL_PushEvent(&later);

    director->runGame();  // returns: the state is no longer PLAYING

    EXPECT_EQ(director->getGameStatus(), GAME_STATE_QUIT);
    EXPECT_EQ(director->mGameCounter, 1u);
    // Polling stopped at the close; what came after it waits for the next poll.
    SDL_Event next;
    ASSERT_EQ(SDL_PollEvent(&next), 1);
    EXPECT_EQ(next.type, Uint32(SDL_USEREVENT));

    VA_StopMusic();
    VA_DeleteMusic(director->mMusic[MUSIC_PLAYING].music);
    director->mMusic[MUSIC_PLAYING].music = nullptr;
}

// In a window that is no whole multiple of the screen, as in the fullscreen modes, the play
// frame is letterboxed: what an earlier frame left in the bars is cleared before the copy.
TEST_F(PlatformTest, PlayFrameClearsTheBarsBeforeItsCopy) {
    director->init(false);
    director->mMusic[MUSIC_PLAYING].music = VA_LoadMusic("no-such-track.ogg");
    director->mGameStatus = GAME_STATE_PLAYING;
    SDL_Surface* surface = sizeWindowForBars(director->mWindow);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 0));
    setGameClock(fakeClock);
    gFakeNow = 5000;
    gFakeStep = 0;
    director->mTicks = gFakeNow;  // no tick due: the frame is only drawn
    director->runGameFrame();
    const Rgba black{0, 0, 0, 255};
    EXPECT_EQ(windowPixel(director->mWindow, 10, 110), black);
    EXPECT_EQ(windowPixel(director->mWindow, 150, 5), black);
    EXPECT_EQ(windowPixel(director->mWindow, 299, 219), black);
    EXPECT_FALSE(windowPixel(director->mWindow, 150, 110) == (Rgba{255, 0, 0, 255})) << "the copy is drawn";

    VA_DeleteMusic(director->mMusic[MUSIC_PLAYING].music);
    director->mMusic[MUSIC_PLAYING].music = nullptr;
}

// The mouse cursor is hidden over the fullscreen modes and shown in a window, whenever the
// display settings are applied: by the options menu's [OK] and at start-up from config.bin.
TEST_F(PlatformTest, CursorIsHiddenInTheFullscreenModes) {
    struct Case {
        Uint32 mode;
        int cursor;
    } cases[] = {{SDL_WINDOW_FULLSCREEN, SDL_DISABLE},
                 {0, SDL_ENABLE},
                 {SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_DISABLE},
                 {SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_DISABLE},
                 {0, SDL_ENABLE}};
    for (const Case& c : cases) {
        director->mFullScreenMode = c.mode;
        director->applyDisplaySettings();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.cursor) << "mode " << c.mode;
    }
}

TEST(StartUpCursor, FullscreenModeReadFromConfigHidesTheCursor) {
    SKIP_WITHOUT_MEDIA();
    for (Uint8 mode : {Uint8(0x01), Uint8(0x00)}) {
        TempGameFolder folder;
        const Uint8 config[] = {mode, 0x00, 0x00, 0x00, 0x02};
        FILE* file = fopen((folder.data + "/config.bin").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(config, 1, sizeof(config), file);
        fclose(file);
        GameDirector* director = startDirector(folder);
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), mode == 0 ? SDL_ENABLE : SDL_DISABLE) << "mode " << int(mode);
        captureStdout([&] { delete director; });
    }
}

double millisecondsFor(const std::function<void()>& body) {
    const auto begin = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// One frame of the 60 Hz beat, in milliseconds.
const double FRAME_MS = 1000.0 / FRAME_RATE_HZ;

TEST_F(PlatformTest, PresentsThatReturnAtOnceArePacedToSixtyHertz) {
    // The dummy driver has no vertical sync: without pacing ten presents take microseconds.
    const int frames = 10;
    director->presentFrame();
    const double ms = millisecondsFor([&] {
        for (int i = 0; i < frames; i++) director->presentFrame();
    });
    EXPECT_GE(ms, FRAME_MS * frames - 1.0);
    EXPECT_LT(ms, 3.0 * FRAME_MS * frames);
}

TEST_F(PlatformTest, DrawingTimeBetweenUnpacedPresentsIsPartOfTheFrame) {
    // A pass that draws for a few milliseconds on a software renderer is still not paced by any
    // display; the frame is the drawing and the wait together, not the wait on top.
    const int frames = 10;
    director->presentFrame();
    const double ms = millisecondsFor([&] {
        for (int i = 0; i < frames; i++) {
            SDL_Delay(4);
            director->presentFrame();
        }
    });
    EXPECT_GE(ms, FRAME_MS * frames - 1.0);
    EXPECT_LT(ms, 3.0 * FRAME_MS * frames);
}

// A counter that moves a few milliseconds at every read, as when each software present takes
// that long into the X server; the pacer's sleeps are noted and move it too.
const Uint64 SLOW_COUNTS_PER_SECOND = 1000000;
const Uint64 SLOW_PRESENT_COUNTS = 5000;
Uint64 gSlowNow = 0;
std::vector<Uint64> gSlowSleeps;
Uint64 slowNow() {
    gSlowNow += SLOW_PRESENT_COUNTS;
    return gSlowNow;
}
void slowSleep(Uint64 counts) {
    gSlowSleeps.push_back(counts);
    gSlowNow += counts;
}

// SDL's software renderer holds no present for a display, however long it takes: its slow
// presents are paced to the beat all the same, the rest of each frame waited out.
TEST(SlowSoftwarePresents, AreStillPacedToSixtyHertz) {
    useHeadlessDrivers();
    TempGameFolder folder(false);
    GameDirector* director = new GameDirector();
    director->mFramePacer = FramePacer(PacingClock{slowNow, SLOW_COUNTS_PER_SECOND, slowSleep});
    gSlowNow = 0;
    gSlowSleeps.clear();
    bool started = false;
    const std::string output = captureStdout([&] {
        director->setExecutablePath(folder.executable());
        director->setFileList();
        started = director->initSDL();
    });
    ASSERT_TRUE(started) << output;
    const int frames = 10;
    for (int i = 0; i <= frames; i++) director->presentFrame();
    EXPECT_EQ(gSlowSleeps.size(), size_t(frames));
    for (Uint64 sleep : gSlowSleeps) EXPECT_GT(sleep, 0u);
    captureStdout([&] { delete director; });
}

TEST_F(PlatformTest, AReplacedClockNeverWaitsForRealTime) {
    // Tests and tools run the screens on a clock of their own, whatever it says about the time
    // a present took.
    for (Uint32 step : {0u, 7u, 16u}) {
        setGameClock(fakeClock);
        gFakeNow = 1000;
        gFakeStep = step;
        const int frames = 50;
        const double ms = millisecondsFor([&] {
            for (int i = 0; i < frames; i++) director->presentFrame();
        });
        EXPECT_LT(ms, 5.0 * FRAME_MS) << "clock step " << step;  // far less than 50 paced frames
    }
}

// The pictures the window sent to the display: the dummy video driver writes one BMP file into
// the working folder at every update of the window when SDL_VIDEO_DUMMY_SAVE_FRAMES is set.
std::vector<std::filesystem::path> picturesSent(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

Rgba centreOf(const std::filesystem::path& bmp) {
    SDL_Surface* loaded = SDL_LoadBMP(bmp.string().c_str());
    if (loaded == nullptr) return Rgba{0, 0, 0, 0};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return Rgba{0, 0, 0, 0};
    Rgba c;
    std::memcpy(&c, static_cast<Uint8*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4, 4);
    SDL_FreeSurface(rgba);
    return c;
}

// Each present sends the frame drawn to the window, paced by the game's clock or run at once on a
// test's.
TEST_F(PlatformTest, EveryPresentSendsTheFrameToTheDisplay) {
    const struct {
        const char* clock;
        Uint32 (*read)();
        Rgba colour;
    } cases[] = {{"the game's clock", nullptr, {200, 40, 90, 255}}, {"a test's clock", fakeClock, {30, 160, 220, 255}}};
    const std::filesystem::path before = std::filesystem::current_path();
    ScopedEnv save("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        const std::string shots = folder->root + "/shots-" + std::to_string(&c - cases);
        std::filesystem::create_directories(shots);
        std::filesystem::current_path(shots);
        setGameClock(c.read);
        gFakeNow = 1000;
        gFakeStep = 1;
        SDL_SetRenderTarget(director->mRenderer, nullptr);
        SDL_SetRenderDrawColor(director->mRenderer, c.colour.r, c.colour.g, c.colour.b, 255);
        SDL_RenderClear(director->mRenderer);
        director->presentFrame();
        director->presentFrame();
        std::filesystem::current_path(before);
        const std::vector<std::filesystem::path> sent = picturesSent(shots);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(centreOf(sent.back()), c.colour);
    }
    setGameClock(nullptr);
}

// The start-up seeds rand() with the seed it is given: a seeded game draws the same numbers
// whatever the process drew before it (a tool's or a test's second game), another seed others.
TEST(SeededStartUp, DrawsTheSameNumbersWhateverCameBefore) {
    SKIP_WITHOUT_MEDIA();
    useHeadlessDrivers();
    TempGameFolder folder(true);
    auto drawsAfterStartUp = [&](unsigned seed, unsigned before) {
        srand(before);
        for (unsigned i = 0; i < before; i++) rand();
        StartUpOptions options = testStartUp(folder);
        options.seed = seed;
        StartUpResult result = START_UP_DONE;
        GameDirector* director = nullptr;
        const std::string out = captureStdout([&] { director = GameDirector::startUp(options, &result); });
        EXPECT_EQ(result, START_UP_DONE) << out;
        const std::vector<int> draws = {rand(), rand(), rand(), rand()};
        captureStdout([&] { delete director; });
        return draws;
    };
    for (unsigned seed : {1u, 77u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(drawsAfterStartUp(seed, 3), drawsAfterStartUp(seed, 10));
    }
    EXPECT_NE(drawsAfterStartUp(1, 3), drawsAfterStartUp(77, 3));
}

// The state loop the executable runs: every visit of a state begins with the sound back when a
// device is to be had, sound lost in the state before included; a state that quits ends it.
class StateLoop : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        startFastClock(director);
    }
    void TearDown() override {
        stopFastClock();
        DirectorTest::TearDown();
    }
};

TEST_F(StateLoop, EachStateStartsWithTheSoundBack) {
    std::vector<Uint8> visited;
    std::vector<bool> sounding;
    // At each visit's first look at the clock the device is lost again, and the visit ends: the
    // logo at its next tick, as it ends of itself, for the intro; the intro for good.
    gHook = [&] {
        const Uint8 state = director->getGameStatus();
        if (visited.size() == 2) director->setGameStatus(GAME_STATE_QUIT);
        if (visited.size() == 2 || (!visited.empty() && visited.back() == state)) return;
        visited.push_back(state);
        sounding.push_back(VA_GetDevice() != 0);
        const SDL_AudioDeviceID lost = VA_GetDevice();
        if (lost != 0) {
            SDL_CloseAudioDevice(lost);
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_AUDIODEVICEREMOVED;
            e.adevice.which = lost;
            SDL_PushEvent(&e);
            director->pollEvents();
        }
        if (state == GAME_STATE_LOGO)
            director->mLogoCounter = LOGO_DURATION;
        else
            director->setGameStatus(GAME_STATE_QUIT);
    };
    director->setGameStatus(GAME_STATE_LOGO);
    const std::string out = captureStdout([&] { director->runStates(); });
    gHook = nullptr;
    EXPECT_NE(out.find("Warning: Audio device removed!"), std::string::npos) << out;
    EXPECT_EQ(visited, (std::vector<Uint8>{GAME_STATE_LOGO, GAME_STATE_INTRO}));
    EXPECT_EQ(sounding, (std::vector<bool>{true, true}));
    EXPECT_EQ(director->getGameStatus(), GAME_STATE_QUIT);
}

// One visit of a state: its media loaded for its loop and released after it. A state without a
// loop of its own is no visit: nothing is loaded, nothing runs.
TEST_F(StateLoop, AVisitRunsTheStatesLoopBetweenItsMedia) {
    const struct {
        Uint8 state;
        bool visited;
    } cases[] = {{GAME_STATE_LOGO, true}, {GAME_STATE_QUIT, false}, {GAME_STATE_INIT, false}, {GAME_STATE_DEMO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        director->setGameStatus(c.state);
        int reads = 0;
        bool logoShown = false;
        // The logo is ended at its first look at the clock, as at the end of its time.
        gHook = [&] {
            reads++;
            logoShown = logoShown || director->mTexture[TEXTURE_LOGO].texture->getWidth() > 0;
            director->mLogoCounter = LOGO_DURATION;
        };
        bool ran = false;
        captureStdout([&] { ran = director->runState(c.state); });
        gHook = nullptr;
        EXPECT_EQ(ran, c.visited);
        EXPECT_EQ(reads > 0, c.visited);
        EXPECT_EQ(logoShown, c.visited) << "the logo's picture during the visit";
        EXPECT_EQ(director->mTexture[TEXTURE_LOGO].texture->getWidth(), 0) << "the logo's picture after it";
    }
}

// ---- Close requests of the system -----------------------------------------------------------
// Windows' requests (a console's close, a logoff's WM_ENDSESSION) are sent to the real game by the
// wine end-to-end run instead: a signal is a POSIX system's.
#ifndef _WIN32
// A logout's SIGHUP, kill's SIGTERM and Ctrl-C's SIGINT, sent to the test's own process while the
// director watches for them, as they reach the game.

enum PlayState { LIVE, PAUSED_BY_ESCAPE, PAUSED_BY_FOCUS_LOSS, DYING };

struct CloseCase {
    const char* where;
    int signal;
    PlayState state;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.where;
}

// The director started where the close signals have their default handling, as from a terminal.
class CloseRequestTest : public PlayTest {
protected:
    void SetUp() override {
        terminal = std::make_unique<DefaultCloseSignals>();
        PlayTest::SetUp();
    }
    void TearDown() override {
        stopFastClock();
        PlayTest::TearDown();
        terminal.reset();
    }
    std::unique_ptr<DefaultCloseSignals> terminal;
};

class CloseRequestInPlay : public CloseRequestTest, public ::testing::WithParamInterface<CloseCase> {};
// Once the system has asked the game to close, the event reading hands out nothing more: a key
// queued behind the request, which would skip the logo to the title, takes the game nowhere.
TEST_F(CloseRequestTest, NoEventIsReadAfterTheRequest) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    game().setGameStatus(GAME_STATE_LOGO);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&key);
    raise(SIGTERM);
    EXPECT_FALSE(game().nextEvent());
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_EQ(SDL_PeepEvents(&key, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1) << "the key was read";
}


// Whatever holds play, the play loop ends within a few passes of the request, and the shut-down
// saves what the session reached.
TEST_P(CloseRequestInPlay, EndsThePlayLoopAndTheShutDownSaves) {
    const CloseCase& c = GetParam();
    freezeBalloons();
    makePlayerInvulnerable();
    game().mScore = 54321;
    game().updateHiScore();
    if (c.state == PAUSED_BY_ESCAPE) {
        press(SDL_SCANCODE_ESCAPE);
        tick();
        release(SDL_SCANCODE_ESCAPE);
        tick();
    } else if (c.state == PAUSED_BY_FOCUS_LOSS) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        game().pollEvents();
    } else if (c.state == DYING) {
        game().mPlayer->setAlive(false);
        game().mDeathCounter = DEATH_COUNTER / 2;
    }
    ASSERT_EQ(game().mGamePaused, c.state == PAUSED_BY_ESCAPE || c.state == PAUSED_BY_FOCUS_LOSS);

    const int askAt = 20;         // clock reads into the loop
    const int passesAfter = 100;  // a loop still running this long after the request never ends
    int reads = 0;
    startFastClock(director);
    game().mTicks = gNow;
    gHook = [&] {
        if (++reads == askAt) raise(c.signal);
        if (reads == askAt + passesAfter) {
            game().mGamePaused = false;
            game().mGameStatus = GAME_STATE_QUIT;
        }
    };
    game().runGame();
    stopFastClock();
    EXPECT_LT(reads, askAt + passesAfter) << "play went on after the request";
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_FALSE(game().mGamePaused);

    GameDirector* d = director;
    director = nullptr;
    captureStdout([&] {
        d->unLoadMedia(GAME_STATE_PLAYING);
        delete d;
    });
    EXPECT_EQ(readBytes(folder->data + "/score.bin"), scoreFile(54321));
}

INSTANTIATE_TEST_SUITE_P(States, CloseRequestInPlay,
                         ::testing::Values(CloseCase{"LivePlay", SIGTERM, LIVE},
                                           CloseCase{"PausedByEscape", SIGTERM, PAUSED_BY_ESCAPE},
                                           CloseCase{"PausedByEscapeHangUp", SIGHUP, PAUSED_BY_ESCAPE},
                                           CloseCase{"PausedByFocusLoss", SIGTERM, PAUSED_BY_FOCUS_LOSS},
                                           CloseCase{"PausedByFocusLossInterrupt", SIGINT, PAUSED_BY_FOCUS_LOSS},
                                           CloseCase{"DeathSequence", SIGHUP, DYING}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.where); });

// The parts of a screen that block for a while (about a second for a fade, five for the squares,
// the death's shake and pause nearly one) are asked to close a little way in, from another thread
// as a signal may come: each ends soon after the request, on the real clock that paces its frames.
class CloseRequestWhileBlocked : public CloseRequestTest {};

TEST_F(CloseRequestWhileBlocked, CutsTheFadesAndTheDeathShort) {
    using Clock = std::chrono::steady_clock;
    const int askAfterMs = 100;
    const double endsWithinMs = 250;  // of the second the whole shut-down may take
    const struct {
        const char* what;
        std::function<void()> run;
    } parts[] = {
        {"the fade to colour", [&] { game().renderFade(FADE_TO_COLOR); }},
        {"the closing bars", [&] { game().renderFade(FADE_CLOSING_BARS); }},
        {"the random squares", [&] { game().renderFade(FADE_RANDOM_SQUARES); }},
        {"the death's shake and pause", [&] { game().killPlayer(); }},
    };
    for (const auto& part : parts) {
        watchCloseRequests();  // a watch of its own: the request of the part before is forgotten
        Clock::time_point asked;
        std::thread asker([&asked, askAfterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(askAfterMs));
            asked = Clock::now();
            kill(getpid(), SIGTERM);
        });
        part.run();
        const Clock::time_point ended = Clock::now();
        asker.join();
        const double afterRequestMs = std::chrono::duration<double, std::milli>(ended - asked).count();
        EXPECT_LT(afterRequestMs, endsWithinMs) << part.what;
    }
    EXPECT_FALSE(game().mPlayer->isAlive()) << "the death itself still happened";
}
#endif

// ---- Render-target and device resets ----------------------------------------------------------
// The dummy driver never loses a texture itself: each case wipes what the event says was lost,
// sends the event, lets the game read it, and reads the picture back.

const Uint32 RENDER_RESETS[] = {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET};
const Rgba WIPED = {1, 2, 3, 255};

const char* resetName(Uint32 type) {
    return type == SDL_RENDER_TARGETS_RESET ? "targets reset" : "device reset";
}

void receive(GameDirector& game, Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
    game.pollEvents();
}

std::vector<Rgba> pixelsOf(GameDirector& game, SDL_Texture* target) {
    int w = 0, h = 0;
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    std::vector<Rgba> pixels(size_t(w) * h);
    SDL_SetRenderTarget(game.mRenderer, target);
    EXPECT_EQ(SDL_RenderReadPixels(game.mRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    SDL_SetRenderTarget(game.mRenderer, nullptr);
    return pixels;
}

void wipe(GameDirector& game, SDL_Texture* target) {
    SDL_SetRenderTarget(game.mRenderer, target);
    SDL_SetRenderDrawColor(game.mRenderer, WIPED.r, WIPED.g, WIPED.b, WIPED.a);
    SDL_RenderClear(game.mRenderer);
    SDL_SetRenderTarget(game.mRenderer, nullptr);
}

size_t differing(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i++) n += a[i] == b[i] ? 0 : 1;
    return n;
}

class PausedPlayReset : public PlayTest {};

// The frame drawn again is the last one, for the same moment: the bands stay where they stood.
TEST_F(PausedPlayReset, TheLastPlayFrameIsDrawnAgainUnderThePauseMenu) {
    tick(40);
    game().mGamePaused = true;
    auto bands = [this] {
        return std::vector<float>{game().mScrollFastA->getPosX(), game().mScrollFastB->getPosX(),
                                  game().mScrollSlowA->getPosX(), game().mScrollSlowB->getPosX()};
    };
    for (Uint32 reset : RENDER_RESETS) {
        SCOPED_TRACE(resetName(reset));
        const std::vector<Rgba> frame = drawPlayField().pixels;
        const std::vector<float> stood = bands();
        wipe(game(), game().mBackbuffer);
        ASSERT_NE(game().mBackdrop, nullptr);  // the backdrops' own target was lost as well
        wipe(game(), game().mBackdrop);
        receive(game(), reset);
        EXPECT_EQ(bands(), stood);
        EXPECT_EQ(differing(pixelsOf(game(), game().mBackbuffer), frame), 0u);
        EXPECT_EQ(SDL_GetRenderTarget(game().mRenderer), nullptr);
    }
    game().mGamePaused = false;
}

// Only a reset puts the targets back: any other event leaves what the screens drew in them.
TEST_F(PausedPlayReset, OtherEventsLeaveTheTargetsAsDrawn) {
    tick(40);
    game().mGamePaused = true;
    for (Uint32 other : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP), Uint32(SDL_WINDOWEVENT), Uint32(SDL_USEREVENT)}) {
        SCOPED_TRACE(other);
        wipe(game(), game().mBackbuffer);
        receive(game(), other);
        const std::vector<Rgba> kept = pixelsOf(game(), game().mBackbuffer);
        EXPECT_EQ(differing(kept, std::vector<Rgba>(kept.size(), WIPED)), 0u);
    }
    game().mGamePaused = false;
}

// Events are read between frames with the window as the target, and the play loop's tick draws
// its screen shake there straight after them: a reset leaves the window the target, paused or not.
TEST_F(PausedPlayReset, TheWindowStaysTheTargetAfterAReset) {
    tick(40);
    for (bool paused : {false, true}) {
        for (Uint32 reset : RENDER_RESETS) {
            SCOPED_TRACE(std::string(resetName(reset)) + (paused ? ", paused" : ", playing"));
            game().mGamePaused = paused;
            SDL_SetRenderTarget(game().mRenderer, nullptr);
            receive(game(), reset);
            EXPECT_EQ(SDL_GetRenderTarget(game().mRenderer), nullptr);
        }
    }
    game().mGamePaused = false;
}

// The title screen's media loaded, as for its loop.
class TitleReset : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        if (director == nullptr) return;
        ASSERT_TRUE(director->loadMedia(GAME_STATE_TITLE));
        titleLoaded = true;
    }
    void TearDown() override {
        if (titleLoaded) captureStdout([&] { director->unLoadMedia(GAME_STATE_TITLE); });
        DirectorTest::TearDown();
    }
    bool titleLoaded = false;
};

TEST_F(TitleReset, TheBackgroundIsPaintedAgainAndScrollsOnFromWhereItWas) {
    const std::vector<Rgba> painted = pixelsOf(*director, director->mTitleSurface);
    ASSERT_FALSE(painted.front() == WIPED);
    for (Uint32 reset : RENDER_RESETS) {
        SCOPED_TRACE(resetName(reset));
        director->mTitleBackgroundWindow = SDL_Rect{17, 9, int(SCREEN_WIDTH), int(SCREEN_HEIGHT)};
        wipe(*director, director->mTitleSurface);
        receive(*director, reset);
        EXPECT_EQ(differing(pixelsOf(*director, director->mTitleSurface), painted), 0u);
        EXPECT_EQ(director->mTitleBackgroundWindow.x, 17);
        EXPECT_EQ(director->mTitleBackgroundWindow.y, 9);
    }
}

TEST_F(TitleReset, ALostDeviceLoadsTheImagesInUseAgainFromTheirFilesAndRemakesTheTargets) {
    // The title picture on disk becomes one colour: only an image loaded again from its file
    // paints the title background with it.
    LTexture* title = director->mTexture[TEXTURE_TITLE].texture;
    const int w = title->getWidth(), h = title->getHeight();
    const Rgba solid = {40, 50, 60, 255};
    std::vector<Uint8> rgba;
    for (int i = 0; i < w * h; i++) rgba.insert(rgba.end(), {solid.r, solid.g, solid.b, solid.a});
    ASSERT_TRUE(writePng(director->mTexture[TEXTURE_TITLE].file, w, h, rgba));

    receive(*director, SDL_RENDER_TARGETS_RESET);  // the images themselves were not lost
    EXPECT_FALSE(pixelsOf(*director, director->mTitleSurface).front() == solid);
    receive(*director, SDL_RENDER_DEVICE_RESET);
    EXPECT_EQ(differing(pixelsOf(*director, director->mTitleSurface),
                        std::vector<Rgba>(size_t(TITLE_SURFACE_WIDTH) * TITLE_SURFACE_HEIGHT, solid)),
              0u);
    EXPECT_EQ(title->getWidth(), w);

    // The images of the start-up and the title are back; those of the other states stay unloaded.
    for (Uint8 loaded : {TEXTURE_FONT_WHITE, TEXTURE_MENU, TEXTURE_TITLE})
        EXPECT_GT(director->mTexture[loaded].texture->getWidth(), 0) << int(loaded);
    for (Uint8 unloaded : {TEXTURE_LOGO, TEXTURE_BALLOON})
        EXPECT_EQ(director->mTexture[unloaded].texture->getWidth(), 0) << int(unloaded);

    struct Target {
        SDL_Texture* texture;
        int w, h;
    };
    for (const Target& t : {Target{director->mBackbuffer, SCREEN_WIDTH, SCREEN_HEIGHT},
                            Target{director->mTitleSurface, TITLE_SURFACE_WIDTH, TITLE_SURFACE_HEIGHT},
                            Target{director->mInstructionsSurface, SCREEN_WIDTH, SCREEN_HEIGHT}}) {
        int access = 0, tw = 0, th = 0;
        ASSERT_EQ(SDL_QueryTexture(t.texture, nullptr, &access, &tw, &th), 0) << SDL_GetError();
        EXPECT_EQ(access, SDL_TEXTUREACCESS_TARGET);
        EXPECT_EQ(tw, t.w);
        EXPECT_EQ(th, t.h);
    }
}

// The targets lost with a device go with it: resets one after another hold no more memory than
// the first.
TEST_F(TitleReset, DeviceResetsOneAfterAnotherHoldNoMoreMemory) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the heap in use is read from glibc's mallinfo2";
#else
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    receive(*director, SDL_RENDER_DEVICE_RESET);
    const long long first = inUse();
    for (int i = 0; i < 8; i++) receive(*director, SDL_RENDER_DEVICE_RESET);
    // Less than one back buffer's pixels: each reset that kept its old targets would hold three.
    EXPECT_LT(inUse() - first, static_cast<long long>(SCREEN_WIDTH) * SCREEN_HEIGHT * 4);
#endif
}

// ---- The accelerated renderer ------------------------------------------------------------------
// A board's GPU draws through SDL's OpenGL ES 2 renderer. Mesa's llvmpipe gives one here without a
// GPU or a display (SDL's off-screen video driver over EGL), so a frame of the game drawn with it
// can be compared with the software renderer's.

const int FRAME_UNAVAILABLE = 77;

// A frame of play, two seconds into a seeded game, the backdrops half blended and the pause menu's
// translucent box over it, drawn into the back buffer by the renderer named, in a process of its
// own (SDL starts once per process). Empty when that renderer cannot be had here.
std::vector<Rgba> pausedFrameDrawnBy(const char* renderDriver) {
#ifdef _WIN32
    // No fork: the renderers cannot each have a process of their own here.
    (void)renderDriver;
    return {};
#else
    TempGameFolder folder;
    const std::string file = folder.root + "/frame.rgba";
    const pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", renderDriver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameDirector* game = startDirector(folder);
        SDL_RendererInfo info;
        if (game == nullptr || SDL_GetRendererInfo(game->mRenderer, &info) != 0 ||
            strcmp(info.name, renderDriver) != 0 || !game->loadMedia(GAME_STATE_PLAYING))
            _exit(FRAME_UNAVAILABLE);
        srand(1);
        game->setGameStatus(GAME_STATE_PLAYING);
        game->init(true);
        game->mPlayFieldDrawOnly = false;
        for (int i = 0; i < 130; i++) game->updatePlayField();
        game->mScore = BACKGROUND_FADE_SCORE_STEP * 128;
        SDL_SetRenderTarget(game->mRenderer, game->mBackbuffer);
        SDL_SetRenderDrawColor(game->mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(game->mRenderer);
        game->renderPlayField();
        game->mMenuPause->render();
        std::vector<Rgba> pixels(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
        if (SDL_RenderReadPixels(game->mRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                                 SCREEN_WIDTH * 4) != 0)
            _exit(1);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()),
                                                    std::streamsize(pixels.size() * sizeof(Rgba)));
        _exit(0);  // the data files of the folder are of no interest
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == FRAME_UNAVAILABLE))
        << renderDriver << ": status " << status;
    std::vector<Rgba> pixels(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size() * sizeof(Rgba))))
        return {};
    return pixels;
#endif
}

TEST(AcceleratedRenderer, OpenGlEs2DrawsThePictureOfTheSoftwareRenderer) {
#ifdef BREWQUAKE_ADDRESS_SANITIZER
    // llvmpipe's code generator registers its unwind tables while holding the unwinder's lock,
    // allocating there; the sanitizer's slow unwinding of that allocation waits on the same lock.
    GTEST_SKIP() << "llvmpipe deadlocks under the address sanitizer's slow unwinding";
#endif
#ifdef _WIN32
    GTEST_SKIP() << "each renderer draws in a child process of its own, and Windows has no fork";
#endif
    SKIP_WITHOUT_MEDIA();
    const std::vector<Rgba> software = pausedFrameDrawnBy("software");
    ASSERT_FALSE(software.empty());
    const std::vector<Rgba> gles = pausedFrameDrawnBy("opengles2");
    if (gles.empty()) GTEST_SKIP() << "no OpenGL ES 2 here (Mesa's EGL and llvmpipe are missing)";

    // The two blend translucent pixels rounding apart (by 2 at most here, Mesa 22's llvmpipe); a
    // wrong format, a texture not drawn or a colour key left opaque are far more.
    const int ROUNDING = 3;
    int worst = 0;
    size_t off = 0, firstOff = 0;
    for (size_t i = 0; i < software.size(); i++) {
        const int d = std::max({std::abs(software[i].r - gles[i].r), std::abs(software[i].g - gles[i].g),
                                std::abs(software[i].b - gles[i].b)});
        worst = std::max(worst, d);
        if (d > ROUNDING && off++ == 0) firstOff = i;
    }
    EXPECT_EQ(off, 0u) << "worst difference " << worst << ", first at (" << firstOff % SCREEN_WIDTH << ", "
                       << firstOff / SCREEN_WIDTH << "): software " << software[firstOff] << ", OpenGL ES 2 "
                       << gles[firstOff];
}

// Where the game may be ended without its shut-down (a browser tab closed or reloaded), a record
// and a setting made during a state's visit are in their files once the visit ends; elsewhere the
// files keep what they held until the shut-down saves them.
TEST_F(DirectorTest, ARecordAndASettingAreSavedAfterAVisitOnlyWhereTheGameMayEndUnannounced) {
    const std::string score = folder->data + "/score.bin";
    const std::string config = folder->data + "/config.bin";
    const Bytes scoreBefore = readBytes(score);
    const Bytes configBefore = readBytes(config);
    director->setScore(54321);
    director->updateHiScore();
    director->mWindowSize = 2;
    director->setGameStatus(GAME_STATE_QUIT);  // the logo's loop ends at once
    ASSERT_TRUE(director->runState(GAME_STATE_LOGO));
#ifdef __EMSCRIPTEN__
    const bool endsUnannounced = true;
#else
    const bool endsUnannounced = false;
#endif
    EXPECT_EQ(savesOnEveryChange(), endsUnannounced);
    if (endsUnannounced) {
        EXPECT_EQ(readBytes(score), scoreFile(54321));
        EXPECT_EQ(readBytes(config), (Bytes{0, 0, 0, 0, 2}));
    } else {
        EXPECT_EQ(readBytes(score), scoreBefore);
        EXPECT_EQ(readBytes(config), configBefore);
    }
}

}  // namespace
