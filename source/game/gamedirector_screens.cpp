// SPDX-License-Identifier: MIT
// The screens around play: fades, logo, intro, title and options, instructions, pause and game over.
#include <string>
#include <vector>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/animatedsprite.h"
#include "gfx/smartsprite.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "gfx/text2.h"
#include "platform/closesignals.h"
#include "platform/gameclock.h"
#include "platform/session.h"
#include "play/player.h"

namespace {

const SDL_Rect WHOLE_SCREEN = {0, 0, (int)SCREEN_WIDTH, (int)SCREEN_HEIGHT};

struct PageLine {
    const char* text;
    bool centered;
    int x;  // left edge when not centred
    int y;
};

// The instructions page, written in this order; the six item captions sit beside their pictures.
const PageLine INSTRUCTIONS_PAGE[] = {
    {"OBJECTIVE", true, 0, 8},
    {"YOU HAVE TO POP AS MANY", true, 0, 24},
    {"BALLOONS AS YOU CAN", true, 0, 34},
    {"DIFFICULTY WILL BE INCREASED", true, 0, 48},
    {"AS YOU SCORE POINTS", true, 0, 58},
    {"ITEMS", true, 0, 75},
    {"1.000 POINTS", false, 84, 92},
    {"2.500 POINTS", false, 84, 108},
    {"5.000 POINTS", false, 84, 124},
    {"TIME STOPPER", false, 84, 140},
    {"FOUR EXPLOSIONS", false, 84, 156},
    {"EXTRA HIT", false, 84, 172},
};

void clearTo(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
}

void clearToTitleColor(SDL_Renderer* renderer) {
    clearTo(renderer, TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B);
}

// The window in one colour over the logical screen, its letterbox bars black: a clear of the
// window ignores the logical screen and would colour the bars of the fullscreen modes too.
void clearWindowTo(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b) {
    clearTo(renderer, 0, 0, 0);
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderFillRect(renderer, nullptr);
}

void clearWindowToTitleColor(SDL_Renderer* renderer) {
    clearWindowTo(renderer, TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B);
}

// A mapped pad's D-pad may be a hat of its joystick: its presses come as controller buttons only.
bool isSkipPress(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_JOYBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
}

bool isRelease(const SDL_Event& e) {
    return e.type == SDL_KEYUP || e.type == SDL_JOYBUTTONUP || e.type == SDL_CONTROLLERBUTTONUP;
}

// The intro's story. On every tick the steps are tried in this order, so several may run on one
// tick: once the slot `after` has completed and every slot to start still waits, the slots to
// stop are switched off and the slots to start run. The last line's end leads to the title.
const Uint8 INTRO_NO_SLOT = 255;  // `after` of the first step: nothing comes before it
struct IntroStep {
    Uint8 after;
    std::vector<Uint8> stop;
    std::vector<Uint8> start;
};

const std::vector<IntroStep>& introStory() {
    static const std::vector<IntroStep> story = {
        {INTRO_NO_SLOT, {}, {BITMAP0}},
        {BITMAP0, {}, {TEXT0}},
        {TEXT0, {TEXT0}, {TEXT1}},
        {TEXT1, {TEXT1}, {TEXT2}},
        {TEXT2, {BITMAP0, TEXT2}, {BITMAP1}},
        {BITMAP1, {}, {TEXT3}},
        {TEXT3, {BITMAP1, TEXT3}, {BITMAP2, TEXT4}},
        {TEXT4, {BITMAP2, TEXT4}, {BITMAP3, TEXT5}},
        {TEXT5, {TEXT5}, {TEXT6}},
        {TEXT6, {BITMAP3, TEXT6}, {BITMAP4}},
        {BITMAP4, {}, {TEXT7}},
        {TEXT7, {BITMAP4, TEXT7}, {BITMAP5, TEXT8}},
    };
    return story;
}

}  // namespace

// ---- Shared ---------------------------------------------------------------------------------

std::string GameDirector::getTitleNotice() {
    return std::string("(C) 2026 BREWQUAKE TEAM V") + BREWQUAKE_VERSION;
}

void GameDirector::enableDemoMode() {
    mDemo.enabled = true;
    mStartBanner->setEnabled(false);
}

void GameDirector::disableDemoMode() {
    mDemo.enabled = false;
    mStartBanner->setEnabled(true);
}

void GameDirector::toogleTitleNextGS() {
    if (mTitleNextGS == GAME_STATE_LOGO)
        mTitleNextGS = GAME_STATE_PLAYING;
    else
        mTitleNextGS = GAME_STATE_LOGO;
}

// ---- Fades ----------------------------------------------------------------------------------

// Blocks until the last drawn frame is covered; polls no events and runs no logic. A close request
// ends it where it stands: a fade takes about a second, the squares longer.
void GameDirector::renderFade(Uint8 fadeType) {
    // Both buffers of a double-buffered display get the last frame first.
    presentBackbuffer();
    presentBackbuffer();

    if (fadeType == FADE_TO_COLOR) {
        // Every step starts again from the untouched back buffer, so the cover grows evenly.
        for (int alpha = 0; alpha < 256 && !closeRequested(); alpha += FADE_COLOR_ALPHA_STEP) {
            copyBackbufferToWindow();
            SDL_SetRenderDrawColor(mRenderer, TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B, (Uint8)alpha);
            SDL_RenderFillRect(mRenderer, &WHOLE_SCREEN);
            presentFrame();
        }
        SDL_SetRenderTarget(mRenderer, mBackbuffer);
        clearToTitleColor(mRenderer);
        SDL_SetRenderTarget(mRenderer, nullptr);
        clearWindowToTitleColor(mRenderer);
    } else if (fadeType == FADE_CLOSING_BARS) {
        // Each band is drawn into the back buffer again, so the layers pile up from the edges.
        for (int i = 0; i <= FADE_BARS_LAST && !closeRequested(); i += FADE_BARS_STEP) {
            SDL_SetRenderTarget(mRenderer, mBackbuffer);
            SDL_SetRenderDrawColor(mRenderer, TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B, FADE_BARS_ALPHA);
            const SDL_Rect top = {0, 0, (int)SCREEN_WIDTH, i};
            const SDL_Rect bottom = {0, (int)SCREEN_HEIGHT - i, (int)SCREEN_WIDTH, i};
            SDL_RenderFillRect(mRenderer, &top);
            SDL_RenderFillRect(mRenderer, &bottom);
            presentBackbuffer();
        }
        for (int i = 0; i < FADE_BARS_LAYERS && !closeRequested(); i++) {
            SDL_SetRenderTarget(mRenderer, mBackbuffer);
            SDL_SetRenderDrawColor(mRenderer, TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B, FADE_BARS_ALPHA);
            SDL_RenderFillRect(mRenderer, &WHOLE_SCREEN);
            presentBackbuffer();
        }
    } else if (fadeType == FADE_RANDOM_SQUARES) {
        for (int i = 0; i < FADE_SQUARES && !closeRequested(); i++) {
            const Uint8 r = (rand() % 2) ? 255 : 0;
            const Uint8 g = (rand() % 2) ? 255 : 0;
            const Uint8 b = (rand() % 2) ? 255 : 0;
            const int x = rand() % ((int)SCREEN_WIDTH - FADE_SQUARE_SIZE);
            const int y = rand() % ((int)SCREEN_HEIGHT - FADE_SQUARE_SIZE);
            const SDL_Rect square = {x, y, FADE_SQUARE_SIZE, FADE_SQUARE_SIZE};
            SDL_SetRenderTarget(mRenderer, mBackbuffer);
            SDL_SetRenderDrawColor(mRenderer, r, g, b, FADE_SQUARE_ALPHA);
            SDL_RenderFillRect(mRenderer, &square);
            presentBackbuffer();
            holdFor(FADE_SQUARE_DELAY);
        }
    }
    // The window stays the render target.
}

// ---- Logo and intro -------------------------------------------------------------------------

void GameDirector::runLogo() {
    while (mGameStatus == GAME_STATE_LOGO) {
        while (nextEvent()) {
            // A skip leaves the music alone.
            if (isSkipPress(*mEventHandler)) mGameStatus = GAME_STATE_TITLE;
        }

        SDL_SetRenderTarget(mRenderer, mBackbuffer);
        clearToTitleColor(mRenderer);
        mLogo->render();
        if (mLogoCounter >= LOGO_FADE_START) {
            const int alpha = mLogoCounter - LOGO_FADE_START;
            SDL_SetRenderDrawColor(mRenderer, TITLE_COLOR_R, TITLE_COLOR_G, TITLE_COLOR_B,
                                   (Uint8)(alpha > 255 ? 255 : alpha));
            SDL_RenderFillRect(mRenderer, &WHOLE_SCREEN);
        }
        presentBackbuffer();

        if (gameTicks() - mTicks > mTicksSpeed) {
            mTicks = gameTicks();
            // Silences the title music when the logo follows an idle title.
            if (mLogoCounter == 0 && VA_GetMusicState() == VA_MUSIC_PLAYING) VA_StopMusic();
            if (mLogoCounter == LOGO_DURATION) {
                mLogoCounter = 0;
                mGameStatus = GAME_STATE_INTRO;
            } else {
                mLogoCounter++;
            }
        }
    }
}

void GameDirector::runIntro() {
    const int music = VA_GetMusicState();
    if (music == VA_MUSIC_INVALID || music == VA_MUSIC_STOPPED) VA_PlayMusic(mMusic[MUSIC_INTRO].music, 0);

    // A slot below TEXT0 is a picture, the rest are texts.
    auto setSlotEnabled = [this](Uint8 slot, bool enabled) {
        if (slot < TEXT0)
            mIntroBitmap[slot - BITMAP0]->setEnabled(enabled);
        else
            mIntroText[slot - TEXT0]->setEnabled(enabled);
    };

    while (mGameStatus == GAME_STATE_INTRO) {
        if (gameTicks() - mTicks > mTicksSpeed) {
            mTicks = gameTicks();
            // Unlike the other screens, the intro reads events only on logic ticks.
            while (nextEvent()) {
                if (isSkipPress(*mEventHandler)) {
                    VA_StopMusic();
                    mGameStatus = GAME_STATE_TITLE;
                }
            }

            for (int i = 0; i < INTRO_TOTAL_BITMAPS; i++) mIntroBitmap[i]->update();
            for (int i = 0; i < INTRO_TOTAL_TEXTS; i++) mIntroText[i]->update();

            for (const IntroStep& step : introStory()) {
                if (step.after != INTRO_NO_SLOT && mIntroEvents[step.after] != EVENT_COMPLETED) continue;
                bool waiting = true;
                for (Uint8 slot : step.start) waiting = waiting && mIntroEvents[slot] == EVENT_WAITING;
                if (!waiting) continue;
                for (Uint8 slot : step.stop) setSlotEnabled(slot, false);
                for (Uint8 slot : step.start) {
                    setSlotEnabled(slot, true);
                    mIntroEvents[slot] = EVENT_RUNNING;
                }
            }
            if (mIntroEvents[TEXT8] == EVENT_COMPLETED) {
                setSlotEnabled(TEXT8, false);
                VA_StopMusic();
                mGameStatus = GAME_STATE_TITLE;
            }
        }

        // The intro draws straight onto the window.
        SDL_SetRenderTarget(mRenderer, nullptr);
        clearWindowToTitleColor(mRenderer);
        for (int i = 0; i < INTRO_TOTAL_BITMAPS; i++) mIntroBitmap[i]->render();
        for (int i = 0; i < INTRO_TOTAL_TEXTS; i++) mIntroText[i]->render();
        presentFrame();
    }
}

// ---- Title and options ----------------------------------------------------------------------

void GameDirector::updateOptionsMenu() {
    std::string mode;
    if (mFullScreenMode == SDL_WINDOW_FULLSCREEN)
        mode = "FULLSCREEN";
    else if (mFullScreenMode == SDL_WINDOW_FULLSCREEN_DESKTOP)
        mode = "FAKE FULLSCREEN";
    else
        mode = "WINDOWED";
    mMenuOptions->setItemCaption(0, mode);
    mMenuOptions->setItemCaption(1, "WINDOWS SIZE " + std::to_string(mWindowSize));
    mMenuOptions->centerMenu(SCREEN_CENTER_X);
    mMenuOptions->centerMenuElements();
}

void GameDirector::runTitle() {
    while (mGameStatus == GAME_STATE_TITLE) {
        // The words fall.
        if (mTitleSection == TITLE_SECTION_WORDS) {
            pollEvents();
            if (gameTicks() - mTicks > mTicksSpeed) {
                mTicks = gameTicks();
                mTitleFirstWord->update();
                mTitleSecondWord->update();
            }
            SDL_SetRenderTarget(mRenderer, nullptr);
            clearWindowToTitleColor(mRenderer);
            mTitleFirstWord->render();
            mTitleSecondWord->render();
            presentFrame();

            if (mTitleEvents[0] == EVENT_COMPLETED && mTitleEvents[1] == EVENT_COMPLETED) {
                mTitleSection = TITLE_SECTION_CRASH;
                clearWindowTo(mRenderer, 255, 255, 255);
                presentFrame();
            }
        }

        // The crash: a sound, and the words shake for a fixed number of presented frames.
        if (mTitleSection == TITLE_SECTION_CRASH) {
            pollEvents();
            playSound(SOUND_TITLE);

            const int firstX = (int)mTitleFirstWord->getPosX();
            const int secondX = (int)mTitleSecondWord->getPosX();
            SDL_SetRenderTarget(mRenderer, nullptr);
            for (int i = 0; i < TITLE_SHAKE_FRAMES && !closeRequested(); i++) {
                clearWindowToTitleColor(mRenderer);
                const int offset = ((i / TITLE_SHAKE_HOLD) % 2 == 0) ? -1 : 1;
                mTitleFirstWord->setPosX(firstX + offset);
                mTitleSecondWord->setPosX(secondX + offset);
                mTitleFirstWord->render();
                mTitleSecondWord->render();
                mDustRight->animate(0);
                mDustLeft->animate(0);
                mDustRight->render();
                mDustLeft->render();
                presentFrame();
            }
            mTitleSection = TITLE_SECTION_MENU;
        }

        // The menu and the idle time.
        if (mTitleSection == TITLE_SECTION_MENU && mTitleCounter != 0) {
            while (nextEvent()) {
                // Releases only: a key held from the screen before does not open the menu.
                if (isRelease(*mEventHandler)) {
                    mTitleMenuVisible = true;
                    mTitleCounter = TITLE_TIMER;
                }
            }

            const int music = VA_GetMusicState();
            if (music == VA_MUSIC_INVALID || music == VA_MUSIC_STOPPED) VA_PlayMusic(mMusic[MUSIC_TITLE].music, 1);

            if (gameTicks() - mTicks > mTicksSpeed) {
                mTicks = gameTicks();
                mActiveMenu->update();
            }

            SDL_SetRenderTarget(mRenderer, mBackbuffer);
            clearToTitleColor(mRenderer);
            if (mTitleBackgroundMode == TITLE_BACKGROUND_DIAGONAL) {
                mTitleBackgroundWindow.x = (mTitleBackgroundWindow.x + 1) % TITLE_TILE_SIZE;
                mTitleBackgroundWindow.y = (mTitleBackgroundWindow.y + 1) % TITLE_TILE_SIZE;
            } else {
                // One degree per frame round a circle, starting at its left-most point.
                const int degrees = SIN_TABLE_LENGTH;
                mTitleBackgroundCounter = (mTitleBackgroundCounter + 1) % degrees;
                mTitleBackgroundWindow.x =
                    (int)(mSin[(mTitleBackgroundCounter + degrees * 3 / 4) % degrees] * TITLE_WINDOW_RANGE_X) +
                    TITLE_WINDOW_RANGE_X;
                mTitleBackgroundWindow.y =
                    (int)(mSin[(degrees - mTitleBackgroundCounter) % degrees] * TITLE_WINDOW_RANGE_Y) +
                    TITLE_WINDOW_RANGE_Y;
            }
            SDL_RenderCopy(mRenderer, mTitleSurface, &mTitleBackgroundWindow, nullptr);
            mTitleFirstWord->render();
            mTitleSecondWord->render();
            if (mTitleMenuVisible) mActiveMenu->render();
            mDustRight->animate(0);
            mDustLeft->animate(0);
            mDustRight->render();
            mDustLeft->render();

            if (mTitleCounter % TITLE_BLINK_PERIOD >= TITLE_BLINK_HIDDEN && !mTitleMenuVisible) {
                writeShadowedMessage(TITLE_PRESS_KEY_Y, "PRESS ANY KEY!");
            }
            writeShadowedMessage(TITLE_NOTICE_Y, getTitleNotice());

            presentBackbuffer();

            if (mTitleMenuVisible) checkMenuInput(mActiveMenu);

            if (mActiveMenu == mMenuTitle) {
                switch (mMenuTitle->getItemSelected()) {
                    case 0:  // PLAY
                        mGameStatus = GAME_STATE_PLAYING;
                        mMenuTitle->reset();
                        mMenuKeyPressed = false;
                        playSound(SOUND_MENU_SELECT);
                        renderFade(FADE_CLOSING_BARS);
                        VA_StopMusic();
                        init(true);
                        disableDemoMode();
                        break;
                    case 1:  // OPTIONS
                        playSound(SOUND_MENU_SELECT);
                        mMenuTitle->reset();
                        mActiveMenu = mMenuOptions;
                        // Taken so that [CANCEL] can put them back.
                        mFullScreenModePrevious = mFullScreenMode;
                        mWindowSizePrevious = mWindowSize;
                        break;
                    case 2:  // QUIT
                        mGameStatus = GAME_STATE_QUIT;
                        mMenuTitle->reset();
                        mMenuKeyPressed = false;
                        playSound(SOUND_MENU_CANCEL);
                        renderFade(FADE_CLOSING_BARS);
                        VA_StopMusic();
                        break;
                    default:
                        break;
                }
            }

            if (mActiveMenu == mMenuOptions) {
                switch (mMenuOptions->getItemSelected()) {
                    case 0:  // display mode: only shown until [OK]
                        playSound(SOUND_MENU_SELECT);
                        changeFullScreenMode();
                        updateOptionsMenu();
                        mMenuOptions->deselectItem();
                        break;
                    case 1:  // window size
                        playSound(SOUND_MENU_SELECT);
                        mWindowSize++;
                        if (mWindowSize > WINDOW_SIZE_MAX) mWindowSize = WINDOW_SIZE_MIN;
                        updateOptionsMenu();
                        mMenuOptions->deselectItem();
                        break;
                    case 2:  // [OK]
                        playSound(SOUND_MENU_SELECT);
                        applyDisplaySettings();
                        if (savesOnEveryChange()) writeConfigFile();
                        mMenuOptions->reset();
                        mActiveMenu = mMenuTitle;
                        break;
                    case 3:  // [CANCEL]
                        playSound(SOUND_MENU_CANCEL);
                        mFullScreenMode = mFullScreenModePrevious;
                        mWindowSize = mWindowSizePrevious;
                        updateOptionsMenu();
                        mMenuOptions->reset();
                        mActiveMenu = mMenuTitle;
                        break;
                    default:
                        break;
                }
            }

            // Drawn frames, and not while the options are open.
            if (mActiveMenu == mMenuTitle) mTitleCounter--;
        }

        // The idle time has run out: alternately the demo and the logo.
        if (mTitleSection == TITLE_SECTION_MENU && mTitleCounter == 0) {
            mTitleCounter = TITLE_TIMER;
            mGameStatus = mTitleNextGS;
            mActiveMenu->reset();
            toogleTitleNextGS();
            renderFade(FADE_CLOSING_BARS);
            // The title music carries on into the demo; the logo stops it.
            init(true);
            enableDemoMode();
        }
    }
}

// ---- Instructions ---------------------------------------------------------------------------

void GameDirector::runInstructions() {
    const int size = INSTRUCTIONS_PICTURE_SIZE;
    Sprite picture;
    picture.init({INSTRUCTIONS_PICTURE_X, INSTRUCTIONS_PICTURE_Y, size, size}, mTexture[TEXTURE_ITEMS].texture,
                 mRenderer);
    picture.setSpriteClip(0, 0, size, size);
    // Column k of the sheet is item k, rows 0 and 1 its two frames.
    SDL_Rect clip = {0, 0, size, size};

    while (mGameStatus == GAME_STATE_INSTRUCTIONS) {
        const int counter = mInstructionsCounter;

        while (nextEvent()) {
            if (isSkipPress(*mEventHandler)) {
                VA_StopMusic();
                mGameStatus = GAME_STATE_TITLE;
            }
        }

        SDL_SetRenderTarget(mRenderer, mInstructionsSurface);
        clearToTitleColor(mRenderer);
        for (const PageLine& line : INSTRUCTIONS_PAGE) {
            if (line.centered)
                mTextWhite->writeCentered(SCREEN_CENTER_X, line.y, line.text, 0);
            else
                mTextWhite->write(line.x, line.y, line.text, 0);
        }

        // Each picture switches frames every INSTRUCTIONS_BLINK_FRAMES, a little after the one above.
        for (int k = 0; k < INSTRUCTIONS_PICTURES; k++) {
            picture.setPosX(INSTRUCTIONS_PICTURE_X);
            picture.setPosY(INSTRUCTIONS_PICTURE_Y + size * k);
            picture.setSpriteClip(clip);
            if (k < INSTRUCTIONS_PICTURES - 1) {
                clip.x += size;
                clip.y = size * (((counter + INSTRUCTIONS_BLINK_LAG * (k + 1)) / INSTRUCTIONS_BLINK_FRAMES) % 2);
            } else {
                clip.x = 0;
                clip.y = size * ((counter / INSTRUCTIONS_BLINK_FRAMES) % 2);
            }
            picture.render();
        }

        // The page rises from below, one pixel per frame, and then stays at the top.
        SDL_SetRenderTarget(mRenderer, nullptr);
        clearWindowToTitleColor(mRenderer);
        int top = counter - INSTRUCTIONS_PAGE_TOP;
        if (top < 0) top = 0;
        const SDL_Rect page = {0, top, (int)SCREEN_WIDTH, (int)SCREEN_HEIGHT};
        SDL_RenderCopy(mRenderer, mInstructionsSurface, nullptr, &page);
        presentFrame();

        mInstructionsCounter--;
        if (mInstructionsCounter == 0) {
            mInstructionsCounter = INSTRUCTIONS_COUNTER;
            mGameStatus = GAME_STATE_TITLE;
        }
    }
}

// ---- Pause and game over --------------------------------------------------------------------

// Runs inside the playing state. A window close is recorded but the pause stays up: CONTINUE
// then lets the play loop end the game, EXIT TO TITLE overrides it.
void GameDirector::runPausedGame() {
    while (mGamePaused) {
        pollEvents();

        // Nothing of the game advances, only the menu's selector.
        if (gameTicks() - mTicks > mTicksSpeed) {
            mTicks = gameTicks();
            mMenuPause->update();
        }

        // Drawn over the last frame; the background bands keep moving.
        SDL_SetRenderTarget(mRenderer, mBackbuffer);
        renderBackground();
        renderBalloons();
        renderBullets();
        mPlayer->render();
        renderScoreBoard();
        mMenuPause->render();
        presentBackbuffer();

        checkMenuInput(mMenuPause);

        switch (mMenuPause->getItemSelected()) {
            case 0:  // CONTINUE
                playSound(SOUND_MENU_SELECT);
                mGamePaused = false;
                mMenuPause->reset();
                mMenuKeyPressed = false;
                if (VA_GetMusicState() == VA_MUSIC_PAUSED) VA_ResumeMusic();
                break;
            case 1:  // EXIT TO TITLE
                playSound(SOUND_MENU_CANCEL);
                setGameStatus(GAME_STATE_TITLE);
                mMenuPause->reset();
                mMenuKeyPressed = false;
                VA_StopMusic();
                renderFade(FADE_CLOSING_BARS);
                // Also clears mGamePaused; the high score stays.
                init(true);
                break;
            default:
                break;
        }
    }
}

void GameDirector::runGameOverScreen() {
    while (mGameStatus == GAME_STATE_GAME_OVER_SCREEN) {
        pollEvents();

        if (gameTicks() - mTicks > mTicksSpeed) {
            mTicks = gameTicks();
            mMenuGameOver->update();
        }

        SDL_SetRenderTarget(mRenderer, mBackbuffer);
        clearToTitleColor(mRenderer);
        renderScoreBoard();
        mTextWhite->writeCentered(SCREEN_CENTER_X, GAME_OVER_TEXT_Y, "GAME OVER", 0);
        mTextWhite->writeCentered(SCREEN_CENTER_X, GAME_OVER_RETRY_Y, "RETRY?", 0);
        mMenuGameOver->render();
        presentBackbuffer();

        checkMenuInput(mMenuGameOver);

        // A choice made in the same pass as a window close wins over it.
        switch (mMenuGameOver->getItemSelected()) {
            case 0:  // YES
                setGameStatus(GAME_STATE_PLAYING);
                mMenuGameOver->reset();
                mMenuKeyPressed = false;
                playSound(SOUND_MENU_SELECT);
                VA_StopMusic();
                init(true);
                renderFade(FADE_CLOSING_BARS);
                disableDemoMode();
                break;
            case 1:  // NO: the title's next idle time-out shows the demo
                setGameStatus(GAME_STATE_TITLE);
                mMenuGameOver->reset();
                mMenuKeyPressed = false;
                playSound(SOUND_MENU_CANCEL);
                VA_StopMusic();
                init(true);
                renderFade(FADE_CLOSING_BARS);
                mTitleNextGS = GAME_STATE_PLAYING;
                enableDemoMode();
                break;
            default:
                break;
        }
    }
}
