// SPDX-License-Identifier: MIT
// The screens around play, driven through real events and the keyboard state on a fast clock:
// where each screen leads, which music plays, and the pictures that are the behaviour.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/smartsprite.h"
#include "gfx/text2.h"
#include "support/director.h"
#include "support/fastclock.h"
#include "support/headless.h"

namespace {

Uint8* keyboard() {
    return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
}

void pushEvent(Uint32 type, SDL_Scancode key = SDL_SCANCODE_SPACE) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
    }
    SDL_PushEvent(&e);
}

// Taps keys one after another through the keyboard state: each is held for HOLD clock reads
// (a few passes of a loop), then released for as long, so a menu takes each as one press.
class KeyTaps {
public:
    static const int HOLD = 12;
    void set(std::vector<SDL_Scancode> keys) {
        mKeys = keys;
        mNext = 0;
        mPhase = 0;
    }
    void step() {
        if (done()) return;
        if (mPhase == 0) keyboard()[mKeys[mNext]] = 1;
        if (mPhase == HOLD) keyboard()[mKeys[mNext]] = 0;
        if (++mPhase == 2 * HOLD) {
            mPhase = 0;
            mNext++;
        }
    }
    bool done() const { return mNext >= mKeys.size(); }

private:
    std::vector<SDL_Scancode> mKeys;
    size_t mNext = 0;
    int mPhase = 0;
};

class Screens : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        startFastClock(director);
        // The smallest window: the same frames, cheaper copies onto the window.
        director->mWindowSize = 1;
        director->applyDisplaySettings();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int i = 0; i < SDL_NUM_SCANCODES; i++) keyboard()[i] = 0;
    }
    void TearDown() override {
        stopFastClock();
        for (int i = 0; i < SDL_NUM_SCANCODES; i++) keyboard()[i] = 0;
        DirectorTest::TearDown();
    }

    GameDirector& d() { return *director; }

    // Only while the track is loaded: the title's for the whole run, the others with their state.
    bool musicPlaying(Uint8 track) {
        VA_Music_t* m = d().mMusic[track].music;
        return m != nullptr && m->state == VA_MUSIC_PLAYING && VA_GetMusicState() == VA_MUSIC_PLAYING;
    }

    // Runs one state's loop between its media, as the main loop does, and notes the music as the
    // loop leaves it (the state's own track goes with its media).
    void run(Uint8 state, void (GameDirector::*loop)()) {
        d().setGameStatus(state);
        d().loadMedia(state);
        (d().*loop)();
        exitMusic = VA_GetMusicState();
        exitTitleMusic = musicPlaying(MUSIC_TITLE);
        exitIntroMusic = state == GAME_STATE_INTRO && musicPlaying(MUSIC_INTRO);
        d().unLoadMedia(state);
    }

    // One state's loop between its media, as the main loop runs it. The demo plays only its last
    // records: its length is play's business, not the screens'.
    void runState(Uint8 s) {
        d().loadMedia(s);
        switch (s) {
            case GAME_STATE_LOGO: d().runLogo(); break;
            case GAME_STATE_INTRO: d().runIntro(); break;
            case GAME_STATE_TITLE: d().runTitle(); break;
            case GAME_STATE_PLAYING:
                d().mDemo.counter = TOTAL_DEMO_DATA - 100;
                d().runGame();
                break;
            case GAME_STATE_INSTRUCTIONS: d().runInstructions(); break;
            default: ADD_FAILURE() << "state " << int(s); d().setGameStatus(GAME_STATE_QUIT); break;
        }
        d().unLoadMedia(s);
    }

    int exitMusic = VA_MUSIC_INVALID;
    bool exitTitleMusic = false;
    bool exitIntroMusic = false;

    Rgba backbufferPixel(int x, int y) {
        SDL_SetRenderTarget(d().mRenderer, d().mBackbuffer);
        SDL_Rect rect{x, y, 1, 1};
        Uint8 p[4] = {0, 0, 0, 0};
        EXPECT_EQ(SDL_RenderReadPixels(d().mRenderer, &rect, SDL_PIXELFORMAT_ABGR8888, p, 4), 0);
        SDL_SetRenderTarget(d().mRenderer, nullptr);
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    void fillBackbuffer(Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderTarget(d().mRenderer, d().mBackbuffer);
        SDL_SetRenderDrawColor(d().mRenderer, r, g, b, 255);
        SDL_RenderClear(d().mRenderer);
        SDL_SetRenderTarget(d().mRenderer, nullptr);
    }

    KeyTaps taps;
};

const Rgba TITLE_COLOR{TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B, 255};

bool near(const Rgba& a, const Rgba& b, int tolerance) {
    return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance && abs(a.b - b.b) <= tolerance;
}

// ---- Fades ----------------------------------------------------------------------------------

// The translucent layers settle within the renderer's rounding of the colour.
const int LAYER_ROUNDING = 4;

TEST_F(Screens, ClosingBarsCoverABrightPictureEdgesFirst) {
    fillBackbuffer(255, 255, 255);
    // Every present is paced through the clock: the hook sees each new present and samples the
    // picture as it is being covered.
    const Uint32 before = d().mLastPresent;
    std::set<Uint32> presents;
    bool edgesBeforeMiddle = false;
    gHook = [&] {
        if (d().mLastPresent == before) return;
        if (!presents.insert(d().mLastPresent).second) return;
        const Rgba edge = backbufferPixel(128, 0);
        const Rgba middle = backbufferPixel(128, 95);
        if (edge.r < 60 && middle == (Rgba{255, 255, 255, 255})) edgesBeforeMiddle = true;
    };
    d().renderFade(FADE_CLOSING_BARS);
    gHook = nullptr;
    presents.insert(d().mLastPresent);

    EXPECT_EQ(presents.size(), 2u + 24u + 32u);
    EXPECT_TRUE(edgesBeforeMiddle);
    for (int y : {0, 40, 95, 191}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(near(backbufferPixel(128, y), TITLE_COLOR, LAYER_ROUNDING)) << backbufferPixel(128, y);
    }
}

TEST_F(Screens, FadeToColourEndsExactlyOnTheTitleColour) {
    fillBackbuffer(255, 0, 0);
    d().renderFade(FADE_TO_COLOR);
    EXPECT_EQ(backbufferPixel(0, 0), TITLE_COLOR);
    EXPECT_EQ(backbufferPixel(255, 191), TITLE_COLOR);
}

// On the window, the fade to colour starts from the last frame itself, covers it evenly a step
// a frame, never shows it uncovered again, and leaves the window in the title colour.
TEST_F(Screens, FadeToColourCoversTheWindowEvenly) {
    const Rgba white{255, 255, 255, 255};
    fillBackbuffer(255, 255, 255);
    // Each present of the fade reads the clock once, straight after it.
    std::vector<Rgba> shown;
    gHook = [&] { shown.push_back(windowPixel(d().mWindow, 128, 96)); };
    d().renderFade(FADE_TO_COLOR);
    gHook = nullptr;
    const size_t steps = 256 / FADE_COLOR_ALPHA_STEP;
    ASSERT_EQ(shown.size(), 2 + steps) << "the last frame twice, then a present a step";
    EXPECT_EQ(shown[0], white);
    EXPECT_EQ(shown[2], white) << "the fade's first frame is the picture itself";
    for (size_t i = 3; i < shown.size(); i++) EXPECT_LE(shown[i].r, shown[i - 1].r) << "frame " << i;
    // Halfway through, the cover is half the way to the title colour.
    const int halfway = 255 - (255 - TITLE_COLOR_R) / 2;
    EXPECT_NEAR(shown[2 + steps / 2].r, halfway, 3);
    EXPECT_EQ(windowPixel(d().mWindow, 128, 96), TITLE_COLOR);
}

// The random squares: one square a present, each held alone on the real clock for its time,
// so the whole fade takes its five seconds.
TEST_F(Screens, RandomSquaresAreEachHeldForTheirTime) {
    fillBackbuffer(255, 255, 255);
    int presents = 0;
    gHook = [&] { presents++; };
    const auto begin = std::chrono::steady_clock::now();
    d().renderFade(FADE_RANDOM_SQUARES);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    gHook = nullptr;
    EXPECT_EQ(presents, 2 + FADE_SQUARES) << "the last frame twice, then a present a square";
    EXPECT_GE(ms, double(FADE_SQUARES) * FADE_SQUARE_DELAY - 1.0);
    EXPECT_LT(ms, 2.0 * FADE_SQUARES * FADE_SQUARE_DELAY);
}

TEST_F(Screens, UnknownFadeLeavesThePicture) {
    fillBackbuffer(10, 200, 30);
    d().renderFade(7);
    EXPECT_EQ(backbufferPixel(128, 96), (Rgba{10, 200, 30, 255}));
}

// ---- Logo and intro -------------------------------------------------------------------------

TEST_F(Screens, LogoRunsFiveHundredTicksThenTheIntroAndSilencesTheTitle) {
    VA_PlayMusic(d().mMusic[MUSIC_TITLE].music, 1);
    run(GAME_STATE_LOGO, &GameDirector::runLogo);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_INTRO);
    EXPECT_EQ(d().mLogoCounter, 0);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
    // The last frame drawn is fully covered.
    EXPECT_EQ(backbufferPixel(128, 96), TITLE_COLOR);
}

TEST_F(Screens, KeyDuringTheLogoGoesToTheTitleAndKeepsTheMusic) {
    d().loadMedia(GAME_STATE_INTRO);
    VA_PlayMusic(d().mMusic[MUSIC_INTRO].music, 0);
    gHook = [&] {
        if (d().mLogoCounter == 20) pushEvent(SDL_KEYDOWN);
    };
    d().mLogoCounter = 1;  // past the tick that silences music
    run(GAME_STATE_LOGO, &GameDirector::runLogo);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
    EXPECT_TRUE(musicPlaying(MUSIC_INTRO));
    d().unLoadMedia(GAME_STATE_INTRO);
}

TEST_F(Screens, QuitDuringTheLogo) {
    pushEvent(SDL_QUIT);
    pushEvent(SDL_KEYDOWN);
    run(GAME_STATE_LOGO, &GameDirector::runLogo);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
}

TEST_F(Screens, IntroTellsItsStoryInOrderAndEndsOnTheTitle) {
    // The order in which the script starts its pictures and texts.
    std::vector<int> started;
    Uint8 seen[INTRO_TOTAL_EVENTS] = {0};
    bool musicAtStart = false;
    gHook = [&] {
        for (int i = 0; i < INTRO_TOTAL_EVENTS; i++) {
            if (d().mIntroEvents[i] != EVENT_WAITING && !seen[i]) {
                seen[i] = 1;
                started.push_back(i);
                if (i == BITMAP0) musicAtStart = musicPlaying(MUSIC_INTRO);
            }
        }
    };
    run(GAME_STATE_INTRO, &GameDirector::runIntro);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
    EXPECT_TRUE(musicAtStart);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
    const std::vector<int> story = {BITMAP0, TEXT0, TEXT1, TEXT2, BITMAP1, TEXT3, BITMAP2, TEXT4,
                                    BITMAP3, TEXT5, TEXT6, BITMAP4, TEXT7, BITMAP5, TEXT8};
    // Pictures and texts started on the same tick appear together; compare as ordered pairs.
    ASSERT_EQ(started.size(), story.size());
    for (size_t i = 0; i < story.size(); i++) {
        const int a = started[i], b = story[i];
        const bool sameTick = (i + 1 < story.size() && started[i + 1] == b && story[i + 1] == a) ||
                              (i > 0 && started[i - 1] == b && story[i - 1] == a);
        EXPECT_TRUE(a == b || sameTick) << "position " << i;
    }
    // The last picture stays on, every text has been put away.
    EXPECT_TRUE(d().mIntroBitmap[5]->isEnabled());
    for (int i = 0; i < INTRO_TOTAL_TEXTS; i++) EXPECT_FALSE(d().mIntroText[i]->IsEnabled()) << i;
}

TEST_F(Screens, KeyDuringTheIntroStopsItsMusic) {
    gHook = [&] {
        if (d().mIntroEvents[TEXT0] == EVENT_RUNNING) {
            pushEvent(SDL_KEYDOWN);
            gHook = nullptr;
        }
    };
    run(GAME_STATE_INTRO, &GameDirector::runIntro);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
}

TEST_F(Screens, IntroKeepsMusicThatIsAlreadyPlaying) {
    VA_PlayMusic(d().mMusic[MUSIC_TITLE].music, 1);
    bool introMusic = false;
    gHook = [&] {
        if (d().mIntroEvents[BITMAP0] == EVENT_RUNNING && d().mMusic[MUSIC_INTRO].music != nullptr &&
            d().mMusic[MUSIC_INTRO].music->state == VA_MUSIC_PLAYING)
            introMusic = true;
        if (d().mIntroEvents[BITMAP0] == EVENT_COMPLETED) pushEvent(SDL_QUIT);
    };
    run(GAME_STATE_INTRO, &GameDirector::runIntro);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_FALSE(introMusic);
    EXPECT_TRUE(exitTitleMusic);
}

// ---- Title and options ----------------------------------------------------------------------

// Runs the title; once its menu part is reached a key release shows the menu and the keys are tapped.
// `watch`, when given, looks on at every read of the clock.
class Title : public Screens {
protected:
    void runWithKeys(std::vector<SDL_Scancode> keys, std::function<void()> watch = nullptr) {
        taps.set(keys);
        bool released = false;
        gHook = [this, released, watch]() mutable {
            if (watch) watch();
            if (d().mTitleSection != TITLE_SECTION_MENU) return;
            if (!released) {
                pushEvent(SDL_KEYUP);
                released = true;
                return;
            }
            if (d().mTitleMenuVisible) taps.step();
        };
        run(GAME_STATE_TITLE, &GameDirector::runTitle);
        gHook = nullptr;
    }
};

TEST_F(Screens, TitleWordsLandThenTheMenuWaitsForAKeyRelease) {
    bool menuBeforeRelease = false;
    int landedAtTick = -1;
    int ticks = 0;
    Uint32 lastTicks = d().mTicks;
    gHook = [&] {
        if (d().mTicks != lastTicks) {
            lastTicks = d().mTicks;
            if (d().mTitleSection == TITLE_SECTION_WORDS) ticks++;
        }
        if (landedAtTick < 0 && d().mTitleSection != TITLE_SECTION_WORDS) landedAtTick = ticks;
        // A key held down from the screen before does not show the menu.
        if (d().mTitleSection == TITLE_SECTION_MENU && d().mTitleCounter == TITLE_TIMER - 5) {
            menuBeforeRelease = d().mTitleMenuVisible;
            pushEvent(SDL_KEYDOWN);
        }
        if (d().mTitleSection == TITLE_SECTION_MENU && d().mTitleCounter == TITLE_TIMER - 10) {
            EXPECT_FALSE(d().mTitleMenuVisible);
            pushEvent(SDL_KEYUP);
        }
        if (d().mTitleMenuVisible) pushEvent(SDL_QUIT);
    };
    run(GAME_STATE_TITLE, &GameDirector::runTitle);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_EQ(landedAtTick, 44);
    EXPECT_FALSE(menuBeforeRelease);
    EXPECT_TRUE(d().mTitleMenuVisible);
    // The release put the idle countdown back.
    EXPECT_GE(d().mTitleCounter, TITLE_TIMER - 2);
    // The words keep the last shake offset: one pixel left of where they landed.
    EXPECT_EQ((int)d().mTitleFirstWord->getPosX(), 44);
    EXPECT_TRUE(exitTitleMusic);
}

// The title's menu opens on a release, of a key, a raw device's button or a mapped pad's; a press
// or any other event leaves it hidden.
TEST_F(Screens, TitleMenuOpensOnAReleaseOnly) {
    const struct {
        const char* event;
        Uint32 type;
        bool opens;
    } cases[] = {
        {"a key released", SDL_KEYUP, true},
        {"a raw device's button released", SDL_JOYBUTTONUP, true},
        {"a mapped pad's button released", SDL_CONTROLLERBUTTONUP, true},
        {"a key pressed", SDL_KEYDOWN, false},
        {"a raw device's button pressed", SDL_JOYBUTTONDOWN, false},
        {"a mapped pad's button pressed", SDL_CONTROLLERBUTTONDOWN, false},
        {"the mouse moved", SDL_MOUSEMOTION, false},
        {"a window event", SDL_WINDOWEVENT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        d().mTitleSection = TITLE_SECTION_MENU;
        d().mTitleMenuVisible = false;
        d().mTitleCounter = TITLE_TIMER;
        int reads = 0;
        bool shown = false;
        gHook = [&] {
            if (++reads == 1) pushEvent(c.type);
            if (reads == 20) {
                shown = d().mTitleMenuVisible;
                pushEvent(SDL_QUIT);
            }
        };
        run(GAME_STATE_TITLE, &GameDirector::runTitle);
        gHook = nullptr;
        EXPECT_EQ(shown, c.opens);
    }
}

TEST_F(Screens, TitleIdleTimeOutAlternatesDemoThenLogo) {
    run(GAME_STATE_TITLE, &GameDirector::runTitle);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_PLAYING);
    EXPECT_TRUE(d().mDemo.enabled);
    // The title music carries on into the demo.
    EXPECT_TRUE(exitTitleMusic);
    EXPECT_EQ(d().mTitleSection, TITLE_SECTION_WORDS);

    run(GAME_STATE_TITLE, &GameDirector::runTitle);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_LOGO);

    run(GAME_STATE_TITLE, &GameDirector::runTitle);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_PLAYING);
}

TEST_F(Title, PlayStartsALiveGameWithoutMusic) {
    runWithKeys({SDL_SCANCODE_RETURN});
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_PLAYING);
    EXPECT_FALSE(d().mDemo.enabled);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
    EXPECT_EQ(d().mMenuTitle->getItemSelected(), MENU_NO_SELECTION);
}

TEST_F(Title, EscapeQuits) {
    runWithKeys({SDL_SCANCODE_ESCAPE});
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
}

TEST_F(Title, OptionsCancelRestoresTheDisplaySettings) {
    d().mFullScreenMode = 0;
    d().mWindowSize = 3;
    // OPTIONS; display mode twice; window size twice; cancel; then QUIT from the title menu.
    runWithKeys({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN,
                 SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,
                 SDL_SCANCODE_ESCAPE});
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_EQ(d().mFullScreenMode, 0u);
    EXPECT_EQ(d().mWindowSize, 3);
    EXPECT_EQ(d().mMenuOptions->mItem[0].label, "WINDOWED");
    EXPECT_EQ(d().mMenuOptions->mItem[1].label, "WINDOWS SIZE 3");
    EXPECT_EQ(d().mActiveMenu, d().mMenuTitle);
}

TEST_F(Title, OptionsStopTheIdleCountdown) {
    Uint16 counterAtOpen = 0;
    Uint16 counterBeforeCancel = 0;
    taps.set({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    bool released = false;
    int waited = 0;
    gHook = [&] {
        if (d().mTitleSection != TITLE_SECTION_MENU) return;
        if (!released) {
            pushEvent(SDL_KEYUP);
            released = true;
            return;
        }
        if (!taps.done()) {
            taps.step();
            if (taps.done()) counterAtOpen = d().mTitleCounter;
            return;
        }
        if (++waited == 1000) {
            counterBeforeCancel = d().mTitleCounter;
            pushEvent(SDL_QUIT);
        }
    };
    run(GAME_STATE_TITLE, &GameDirector::runTitle);
    EXPECT_EQ(d().mActiveMenu, d().mMenuOptions);
    EXPECT_EQ(counterBeforeCancel, counterAtOpen);
}

TEST_F(Title, OkAppliesTheChosenWindowSize) {
    d().mFullScreenMode = 0;
    d().mWindowSize = 4;
    // OPTIONS, window size (4 becomes 1), [OK], then QUIT.
    runWithKeys({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN,
                 SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE});
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
    EXPECT_EQ(d().mWindowSize, 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(d().mWindow, &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 192);
    EXPECT_EQ(SDL_RenderGetIntegerScale(d().mRenderer), SDL_TRUE);
}

TEST_F(Title, WindowSizeItemCyclesThroughEverySizeAndBack) {
    d().mFullScreenMode = 0;
    d().mWindowSize = WINDOW_SIZE_MIN;
    // Every step the window-size item takes, with the caption it shows.
    std::vector<std::pair<int, std::string>> steps;
    Uint8 last = d().mWindowSize;
    auto watch = [&] {
        if (d().mWindowSize == last) return;
        last = d().mWindowSize;
        steps.push_back({last, d().mMenuOptions->mItem[1].label});
    };
    // OPTIONS; the window-size item five times; [OK]; then QUIT from the title menu.
    runWithKeys({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN,
                 SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN,
                 SDL_SCANCODE_ESCAPE},
                watch);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
    const std::vector<std::pair<int, std::string>> expected = {{2, "WINDOWS SIZE 2"},
                                                               {3, "WINDOWS SIZE 3"},
                                                               {4, "WINDOWS SIZE 4"},
                                                               {1, "WINDOWS SIZE 1"},
                                                               {2, "WINDOWS SIZE 2"}};
    EXPECT_EQ(steps, expected);
    int w = 0, h = 0;
    SDL_GetWindowSize(d().mWindow, &w, &h);
    EXPECT_EQ(w, 2 * SCREEN_WIDTH);
    EXPECT_EQ(h, 2 * SCREEN_HEIGHT);
}

// A window that is no whole multiple of the screen, as a fullscreen display may be: the picture
// is scaled by a whole number and the bars around it are black, not left-over frames.
TEST_F(Screens, LetterboxBarsAreBlack) {
    SDL_RenderSetIntegerScale(d().mRenderer, SDL_TRUE);
    SDL_SetWindowSize(d().mWindow, 800, 600);
    SDL_PumpEvents();
    // Something bright where the bars will be.
    SDL_SetRenderTarget(d().mRenderer, nullptr);
    SDL_RenderSetLogicalSize(d().mRenderer, 0, 0);
    SDL_SetRenderDrawColor(d().mRenderer, 255, 0, 0, 255);
    SDL_RenderClear(d().mRenderer);
    SDL_RenderSetLogicalSize(d().mRenderer, SCREEN_WIDTH, SCREEN_HEIGHT);

    fillBackbuffer(255, 255, 255);
    d().presentBackbuffer();

    SDL_RenderSetLogicalSize(d().mRenderer, 0, 0);
    auto windowPixel = [&](int x, int y) {
        SDL_Rect rect{x, y, 1, 1};
        Uint8 p[4] = {0, 0, 0, 0};
        EXPECT_EQ(SDL_RenderReadPixels(d().mRenderer, &rect, SDL_PIXELFORMAT_ABGR8888, p, 4), 0);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // Three times 256 x 192 is 768 x 576, centred: bars of 16 and 12 pixels.
    EXPECT_EQ(windowPixel(8, 300), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(windowPixel(400, 6), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(windowPixel(16, 12), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(windowPixel(783, 587), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(windowPixel(784, 588), (Rgba{0, 0, 0, 255}));
    SDL_RenderSetLogicalSize(d().mRenderer, SCREEN_WIDTH, SCREEN_HEIGHT);
}

// Every screen, in a window that is no whole multiple of the screen as the fullscreen modes
// are: the letterbox bars stay black at every moment, whatever colour the screen clears to
// (the title colour, the white of the crash, the fades).
TEST_F(Screens, LetterboxBarsStayBlackOnEveryScreen) {
    SDL_Surface* surface = sizeWindowForBars(d().mWindow);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));

    // The software renderer draws straight into the window's surface: read at every clock read.
    std::string where;
    std::set<std::string> coloured;
    auto black = [&](int x, int y) { return windowPixel(d().mWindow, x, y) == Rgba{0, 0, 0, 255}; };
    auto watchBars = [&] {
        if (!black(10, 110) || !black(150, 5) || !black(289, 214)) coloured.insert(where);
    };

    // The attract cycle from the logo to the title after the instructions.
    gHook = watchBars;
    for (Uint8 state : {GAME_STATE_LOGO, GAME_STATE_INTRO, GAME_STATE_TITLE, GAME_STATE_PLAYING,
                        GAME_STATE_INSTRUCTIONS}) {
        ASSERT_EQ(d().getGameStatus(), state);
        where = "state " + std::to_string(state);
        runState(state);
    }
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);

    where = "the game-over screen";
    taps.set({SDL_SCANCODE_RETURN});
    gHook = [&] {
        taps.step();
        watchBars();
    };
    run(GAME_STATE_GAME_OVER_SCREEN, &GameDirector::runGameOverScreen);

    where = "the pause screen";
    d().setGameStatus(GAME_STATE_PLAYING);
    d().loadMedia(GAME_STATE_PLAYING);
    d().mGamePaused = true;
    taps.set({SDL_SCANCODE_ESCAPE});
    d().runPausedGame();

    where = "the fade to colour";
    d().renderFade(FADE_TO_COLOR);
    d().unLoadMedia(GAME_STATE_PLAYING);
    gHook = nullptr;
    EXPECT_TRUE(coloured.empty()) << "coloured bars in " << ::testing::PrintToString(coloured);
}

// The screens that draw straight onto the window clear it themselves at every frame: the
// picture to their colour, the letterbox bars black, nothing left over from what was there (the
// window is red before each). The title's crash flashes white for one frame, then shakes its words
// on the title colour for its frames; its menu section is drawn through the back buffer.
TEST_F(Screens, WindowScreensClearEveryFrameToTheirColour) {
    SDL_Surface* surface = sizeWindowForBars(d().mWindow);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // 300 x 220 around the 256 x 192 picture: a bar's pixel, and a corner of the picture that no
    // screen draws on.
    const int barX = 5, barY = 100, cornerX = 22 + 2, cornerY = 14 + 2;
    const Rgba black{0, 0, 0, 255};
    const Rgba white{255, 255, 255, 255};
    struct Sample {
        Uint8 section;
        Rgba bar, corner;
    };
    std::vector<Sample> samples;
    Uint32 firstPresent = 0;
    // Every clock read after the screen's first present sees a presented frame on the window.
    Uint8 watched = GAME_STATE_QUIT;
    auto watch = [&] {
        if (d().mLastPresent == firstPresent) return;
        // The title's menu section draws its tiled background through the back buffer.
        if (watched == GAME_STATE_TITLE && d().mTitleSection == TITLE_SECTION_MENU) return;
        samples.push_back({d().mTitleSection, windowPixel(d().mWindow, barX, barY),
                           windowPixel(d().mWindow, cornerX, cornerY)});
    };
    const struct {
        const char* screen;
        Uint8 state;
        void (GameDirector::*loop)();
    } screens[] = {{"the intro", GAME_STATE_INTRO, &GameDirector::runIntro},
                   {"the title", GAME_STATE_TITLE, &GameDirector::runTitle},
                   {"the instructions", GAME_STATE_INSTRUCTIONS, &GameDirector::runInstructions}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.screen);
        samples.clear();
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 0));
        firstPresent = d().mLastPresent;
        watched = screen.state;
        bool quitAsked = false;
        gHook = [&] {
            watch();
            // The title is watched until its menu section.
            if (screen.state == GAME_STATE_TITLE && d().mTitleSection == TITLE_SECTION_MENU && !quitAsked) {
                pushEvent(SDL_QUIT);
                quitAsked = true;
            }
        };
        run(screen.state, screen.loop);
        gHook = nullptr;
        ASSERT_FALSE(samples.empty());
        int crashFrames = 0;
        for (const Sample& sample : samples) {
            const bool crash = screen.state == GAME_STATE_TITLE && sample.section == TITLE_SECTION_CRASH;
            const bool flash = crash && crashFrames++ == 0;
            EXPECT_EQ(sample.bar, black);
            EXPECT_EQ(sample.corner, flash ? white : TITLE_COLOR) << (crash ? "crash frame " + std::to_string(crashFrames) : "");
            if (HasFailure()) break;
        }
        if (screen.state == GAME_STATE_TITLE) {
            EXPECT_EQ(crashFrames, 1 + TITLE_SHAKE_FRAMES);
        }
    }
}

TEST_F(Screens, OptionsCaptionsFollowTheSettings) {
    struct {
        Uint32 mode;
        Uint8 size;
        const char* first;
        const char* second;
    } cases[] = {
        {0, 1, "WINDOWED", "WINDOWS SIZE 1"},
        {SDL_WINDOW_FULLSCREEN, 2, "FULLSCREEN", "WINDOWS SIZE 2"},
        {SDL_WINDOW_FULLSCREEN_DESKTOP, 4, "FAKE FULLSCREEN", "WINDOWS SIZE 4"},
        {77, 3, "WINDOWED", "WINDOWS SIZE 3"},
    };
    for (const auto& c : cases) {
        d().mFullScreenMode = c.mode;
        d().mWindowSize = c.size;
        d().updateOptionsMenu();
        Menu* m = d().mMenuOptions;
        EXPECT_EQ(m->mItem[0].label, c.first);
        EXPECT_EQ(m->mItem[1].label, c.second);
        // Still centred on the screen.
        EXPECT_EQ(m->mItem[0].x, 128 - m->mItem[0].w / 2) << c.first;
    }
    // Three steps of the display mode come back to the start.
    d().mFullScreenMode = 0;
    for (int i = 0; i < 3; i++) d().changeFullScreenMode();
    d().updateOptionsMenu();
    EXPECT_EQ(d().mMenuOptions->mItem[0].label, "WINDOWED");
}

TEST_F(Screens, TitleNoticeFitsTheScreen) {
    const std::string notice = d().getTitleNotice();
    EXPECT_NE(notice.find("BREWQUAKE TEAM"), std::string::npos);
    EXPECT_NE(notice.find(BREWQUAKE_VERSION), std::string::npos);
    EXPECT_LE(d().mTextWhite->lenght(notice, 0), 256);
    for (char c : notice) EXPECT_FALSE(c >= 'a' && c <= 'z') << notice;
}

// ---- Instructions ---------------------------------------------------------------------------

TEST_F(Screens, InstructionsLastSixHundredFramesWithoutInput) {
    const Uint32 before = d().mLastPresent;
    std::set<Uint32> presents;
    gHook = [&] {
        if (d().mLastPresent != before) presents.insert(d().mLastPresent);
    };
    run(GAME_STATE_INSTRUCTIONS, &GameDirector::runInstructions);
    presents.insert(d().mLastPresent);
    EXPECT_EQ(presents.size(), INSTRUCTIONS_COUNTER);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
    EXPECT_EQ(d().mInstructionsCounter, INSTRUCTIONS_COUNTER);
}

TEST_F(Screens, KeyLeavesTheInstructionsAndStopsTheMusic) {
    VA_PlayMusic(d().mMusic[MUSIC_TITLE].music, 1);
    gHook = [&] {
        if (d().mInstructionsCounter == 500) pushEvent(SDL_KEYDOWN);
    };
    run(GAME_STATE_INSTRUCTIONS, &GameDirector::runInstructions);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
    EXPECT_LT(d().mInstructionsCounter, 500);
}

// ---- Pause and game over --------------------------------------------------------------------

class Pause : public Screens {
protected:
    void runPause(std::vector<SDL_Scancode> keys) {
        d().setGameStatus(GAME_STATE_PLAYING);
        d().loadMedia(GAME_STATE_PLAYING);
        VA_PlayMusic(d().mMusic[MUSIC_PLAYING].music, 1);
        VA_PauseMusic();
        d().mGamePaused = true;
        taps.set(keys);
        gHook = [this] { taps.step(); };
        d().runPausedGame();
        gHook = nullptr;
        exitMusic = VA_GetMusicState();
        d().unLoadMedia(GAME_STATE_PLAYING);
    }
};

TEST_F(Pause, EscapeContinuesAndResumesTheMusic) {
    d().mGameCounter = 77;
    runPause({SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(d().mGamePaused);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_PLAYING);
    EXPECT_EQ(d().mGameCounter, 77u);
    EXPECT_FALSE(d().mMenuKeyPressed);
    EXPECT_EQ(exitMusic, VA_MUSIC_PLAYING);
}

TEST_F(Pause, ExitToTitleResetsTheGameAndKeepsTheHighScore) {
    d().mScore = 1234;
    d().mHiScore = 54321;
    runPause({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    EXPECT_FALSE(d().mGamePaused);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
    EXPECT_EQ(d().mScore, 0u);
    EXPECT_EQ(d().mHiScore, 54321u);
    EXPECT_EQ(exitMusic, VA_MUSIC_STOPPED);
}

TEST_F(Pause, WindowCloseIsKeptUntilAChoice) {
    pushEvent(SDL_QUIT);
    runPause({SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(d().mGamePaused);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
}

TEST_F(Pause, ExitToTitleOverridesAWindowClose) {
    pushEvent(SDL_QUIT);
    runPause({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
}

class GameOver : public Screens {
protected:
    void runGameOver(std::vector<SDL_Scancode> keys) {
        taps.set(keys);
        gHook = [this] { taps.step(); };
        run(GAME_STATE_GAME_OVER_SCREEN, &GameDirector::runGameOverScreen);
        gHook = nullptr;
    }
};

TEST_F(GameOver, YesStartsANewLiveGame) {
    d().mDemo.enabled = true;
    d().mScore = 999;
    runGameOver({SDL_SCANCODE_RETURN});
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_PLAYING);
    EXPECT_FALSE(d().mDemo.enabled);
    EXPECT_TRUE(d().mStartBanner->isEnabled());
    EXPECT_EQ(d().mScore, 0u);
}

TEST_F(GameOver, NoGoesToTheTitleWhoseNextTimeOutIsTheDemo) {
    d().mTitleNextGS = GAME_STATE_LOGO;
    for (SDL_Scancode way : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_DOWN}) {
        std::vector<SDL_Scancode> keys = {way};
        if (way == SDL_SCANCODE_DOWN) keys.push_back(SDL_SCANCODE_RETURN);
        runGameOver(keys);
        EXPECT_EQ(d().getGameStatus(), GAME_STATE_TITLE);
        EXPECT_TRUE(d().mDemo.enabled);
        EXPECT_FALSE(d().mStartBanner->isEnabled());
        EXPECT_EQ(d().mTitleNextGS, GAME_STATE_PLAYING);
    }
}

TEST_F(GameOver, ChoiceWinsOverAWindowCloseInTheSamePass) {
    keyboard()[SDL_SCANCODE_RETURN] = 1;
    pushEvent(SDL_QUIT);
    run(GAME_STATE_GAME_OVER_SCREEN, &GameDirector::runGameOverScreen);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_PLAYING);
}

TEST_F(GameOver, WindowCloseQuits) {
    pushEvent(SDL_QUIT);
    run(GAME_STATE_GAME_OVER_SCREEN, &GameDirector::runGameOverScreen);
    EXPECT_EQ(d().getGameStatus(), GAME_STATE_QUIT);
}

// ---- The whole idle cycle -------------------------------------------------------------------

TEST_F(Screens, UntouchedGameCyclesThroughEveryScreen) {
    // The main loop as the game runs it, from the state start-up leaves.
    std::vector<Uint8> states;
    while (d().getGameStatus() != GAME_STATE_QUIT && states.size() < 7) {
        const Uint8 s = d().getGameStatus();
        states.push_back(s);
        if (s == GAME_STATE_PLAYING) {
            EXPECT_TRUE(d().mDemo.enabled);
        }
        runState(s);
    }
    states.push_back(d().getGameStatus());
    const std::vector<Uint8> expected = {GAME_STATE_LOGO,         GAME_STATE_INTRO, GAME_STATE_TITLE,
                                         GAME_STATE_PLAYING,      GAME_STATE_INSTRUCTIONS, GAME_STATE_TITLE,
                                         GAME_STATE_LOGO,         GAME_STATE_INTRO};
    EXPECT_EQ(states, expected);
}

}  // namespace
