// SPDX-License-Identifier: MIT
// Start-up, the state loop and shut-down; the platform window and renderer; the playing loop.
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "animatedsprite.h"
#include "balloon.h"
#include "bullet.h"
#include "gameclock.h"
#include "gamedirector.h"
#include "item.h"
#include "ltexture.h"
#include "menu.h"
#include "movingsprite.h"
#include "openglprobe.h"
#include "options.h"
#include "player.h"
#include "smartsprite.h"
#include "sprite.h"
#include "text.h"
#include "text2.h"
#include "vesk_audio.h"

namespace {
// The loop of every state that can be current. GAME_STATE_DEMO and GAME_STATE_INIT never are.
struct StateLoop {
    Uint8 state;
    void (GameDirector::*run)();
};
const StateLoop STATE_LOOPS[] = {
    {GAME_STATE_TITLE, &GameDirector::runTitle},
    {GAME_STATE_PLAYING, &GameDirector::runGame},
    {GAME_STATE_GAME_OVER_SCREEN, &GameDirector::runGameOverScreen},
    {GAME_STATE_INTRO, &GameDirector::runIntro},
    {GAME_STATE_INSTRUCTIONS, &GameDirector::runInstructions},
    {GAME_STATE_LOGO, &GameDirector::runLogo},
};

// SDL's software renderer, drawing straight into the window's own pixels: not through a
// texture of an OpenGL renderer, which on a machine without a GPU is the very rasteriser to
// avoid. Nothing holds its presents; the frame pacing gives the beat.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// The pixel layout of the render targets. SDL's software renderer blends into a target of the
// window's own layout in its fast routines and copies it to the window by a plain stretch; into
// RGBA8888 it blends pixel by pixel in its general routine, several times slower. The picture is
// the same in either, every colour being 8 bits a channel.
Uint32 targetFormat(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info;
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    const bool software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                          (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const bool eightBitsAChannel = SDL_BYTESPERPIXEL(windowFormat) == 4 && SDL_PIXELLAYOUT(windowFormat) == SDL_PACKEDLAYOUT_8888;
    return software && eightBitsAChannel ? windowFormat : Uint32(SDL_PIXELFORMAT_RGBA8888);
}

// A GPU keeps SDL's accelerated renderer with vertical sync. An OpenGL that rasterises on the
// CPU draws the same picture for several times the work of the software renderer; and where
// there is no accelerated renderer at all (the dummy driver, a console without OpenGL) the
// software renderer is what there is.
SDL_Renderer* createGameRenderer(SDL_Window* window, const std::string& openGl) {
    if (isSoftwareOpenGl(openGl)) return createSoftwareRenderer(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    return renderer != nullptr ? renderer : createSoftwareRenderer(window);
}
}  // namespace

int brewquakeMain(int argc, char* argv[]) {
    // --help and a mistyped option leave before anything starts, no window opened.
    const CommandLineOptions options = parseCommandLine(argc, argv);
    int exitCode = 0;
    if (commandLineEndsRun(options, &exitCode)) return exitCode;

    srand(time(nullptr));

    GameDirector* director = new GameDirector();
    // Every game reset, the first one included, takes these over.
    director->mDebugModeForced = options.debug;
    director->mDemoRecordingForced = options.recordDemo;
    director->setExecutablePath(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    director->setFileList();

    // A missing medium ends the game before any window opens; checkFileList has said which.
    if (!director->checkFileList()) return -1;

    // Nothing is torn down after a failed start-up: no data file may be overwritten by a game
    // that never ran.
    if (!director->initSDL()) {
        printf("Failed to initialize!\n");
        return -1;
    }

    if (!director->loadMedia(GAME_STATE_INIT)) {
        printf("Failed to load media!\n");
    } else {
        director->init(false);
        printf("Starting the game...\n\n");

        // Each state's media are loaded for its loop and released when the state changes.
        while (director->getGameStatus() != GAME_STATE_QUIT) {
            const Uint8 state = director->getGameStatus();
            // Sound lost during the last state comes back here, if a device is to be had.
            director->reopenAudioDevice();
            director->runState(state);
        }
    }

    // The destructor saves the data files and closes the platform.
    delete director;
    printf("Shutting down the game...\n");
    return 0;
}

GameDirector::GameDirector() {
    // Every plain member starts from a known value; init() gives the game its real ones later.
    mGameStatus = GAME_STATE_LOGO;
    mGamePaused = false;
    mTicks = 0;
    mTicksSpeed = TICKS_SPEED;
    mGameCounter = 0;
    mLastPresent = 0;

    mWindow = nullptr;
    mRenderer = nullptr;
    mBackbuffer = nullptr;
    mTitleSurface = nullptr;
    mInstructionsSurface = nullptr;
    mBackdrop = nullptr;
    mBackdropAlpha = BACKDROP_NOT_DRAWN;
    mGameController = nullptr;
    mGameControllerFound = false;
    mControllerHaptic = nullptr;
    mGamePad = nullptr;
    mFullScreenMode = DEFAULT_FULLSCREEN_MODE;
    mFullScreenModePrevious = DEFAULT_FULLSCREEN_MODE;
    mWindowSize = DEFAULT_WINDOW_SIZE;
    mWindowSizePrevious = DEFAULT_WINDOW_SIZE;
    mTitleBackgroundWindow = SDL_Rect{0, 0, 0, 0};

    for (Uint32& word : mScoreDataFile) word = 0;
    for (double& v : mSin) v = 0.0;
    for (double& v : mStagePath) v = 0.0;

    mTimeStopped = false;
    mTimeStoppedTimer = 0;
    mExplosionTime = false;
    mRemainingExplosions = 0;
    mRemainingExplosionsTimer = 0;
    mPlayFieldDrawOnly = false;
    mDeathIndex = 0;
    mScore = 0;
    mHiScore = DEFAULT_HISCORE;
    mHiScoreAchieved = false;
    mGame.stage = 0;
    mStageCounter = 0;
    mMenaceLevel = 0;
    mMenaceThreshold = 0;
    mDebugMode = false;
    mDebugModeForced = false;
    mDeathCounter = 0;
    mKeys = {};
    mPauseKeyPressed = false;
    mMenuKeyPressed = false;
    mDemo.enabled = false;
    mDemo.recording = false;
    mDemo.counter = 0;
    mDemo.keys = DemoKeys{0, 0, 0, 0, 0, 0};
    for (DemoKeys& record : mDemo.dataFile) record = DemoKeys{0, 0, 0, 0, 0, 0};
    mDemoRecordingForced = false;
    mLogoCounter = 0;
    for (Uint8& e : mIntroEvents) e = EVENT_WAITING;
    mTitleSection = TITLE_SECTION_WORDS;
    mTitleCounter = 0;
    mTitleMenuVisible = false;
    mTitleBackgroundMode = TITLE_BACKGROUND_DIAGONAL;
    mTitleBackgroundCounter = 0;
    for (Uint8& e : mTitleEvents) e = EVENT_WAITING;
    mTitleNextGS = GAME_STATE_PLAYING;
    mInstructionsCounter = 0;

    // The owned objects, made once for the whole run; the destructor deletes them.
    for (resourceTexture& entry : mTexture) entry.texture = new LTexture();

    mEventHandler = new SDL_Event();  // value-initialised: zero-filled

    mPlayer = new Player();

    for (Balloon*& balloon : mBalloon) balloon = new Balloon(&mActiveBalloons);
    for (Bullet*& bullet : mBullet) bullet = new Bullet();
    for (Item*& item : mItem) item = new Item();
    for (SmartSprite*& sprite : mSmartSprite) sprite = new SmartSprite();

    mGameBackgroundFront = new Sprite();
    mGameBackdrop = new Sprite();
    mScrollFastA = new MovingSprite();
    mScrollFastB = new MovingSprite();
    mScrollSlowA = new MovingSprite();
    mScrollSlowB = new MovingSprite();
    mGroundStrip = new Sprite();
    mTitleTile = new Sprite();

    mTextWhite = new Text();
    mTextBlack = new Text();
    mTextNokia = new Text();

    mMenuTitle = new Menu();
    mMenuPause = new Menu();
    mMenuGameOver = new Menu();
    mMenuOptions = new Menu();
    mActiveMenu = mMenuTitle;

    mStartBanner = new SmartSprite();

    mTitleFirstWord = new SmartSprite();
    mTitleSecondWord = new SmartSprite();
    mDustLeft = new AnimatedSprite();
    mDustRight = new AnimatedSprite();

    mPointsSprite1000 = new SmartSprite();
    mPointsSprite2500 = new SmartSprite();
    mPointsSprite5000 = new SmartSprite();

    for (SmartSprite*& bitmap : mIntroBitmap) bitmap = new SmartSprite();
    for (Text2*& text : mIntroText) text = new Text2();

    mLogo = new Sprite();
}

GameDirector::~GameDirector() {
    // Saves the data files, then frees what stayed loaded for the whole run.
    unLoadMedia(GAME_STATE_INIT);

    closeController();

    delete mEventHandler;
    mEventHandler = nullptr;
    for (resourceTexture& entry : mTexture) {
        delete entry.texture;
        entry.texture = nullptr;
    }
    delete mPlayer;
    for (Balloon* balloon : mBalloon) delete balloon;
    for (Bullet* bullet : mBullet) delete bullet;
    for (Item* item : mItem) delete item;
    for (SmartSprite* sprite : mSmartSprite) delete sprite;

    delete mGameBackgroundFront;
    delete mGameBackdrop;
    delete mScrollFastA;
    delete mScrollFastB;
    delete mScrollSlowA;
    delete mScrollSlowB;
    delete mGroundStrip;
    delete mTitleTile;

    delete mTextWhite;
    delete mTextBlack;
    delete mTextNokia;

    // mActiveMenu is one of these four and goes with them.
    delete mMenuTitle;
    delete mMenuPause;
    delete mMenuGameOver;
    delete mMenuOptions;
    mActiveMenu = nullptr;

    delete mStartBanner;
    delete mTitleFirstWord;
    delete mTitleSecondWord;
    delete mDustLeft;
    delete mDustRight;
    delete mPointsSprite1000;
    delete mPointsSprite2500;
    delete mPointsSprite5000;
    for (SmartSprite* bitmap : mIntroBitmap) delete bitmap;
    for (Text2* text : mIntroText) delete text;
    delete mLogo;

    if (mBackbuffer) SDL_DestroyTexture(mBackbuffer);
    if (mTitleSurface) SDL_DestroyTexture(mTitleSurface);
    if (mInstructionsSurface) SDL_DestroyTexture(mInstructionsSurface);
    if (mBackdrop) SDL_DestroyTexture(mBackdrop);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mWindow) SDL_DestroyWindow(mWindow);
    mBackbuffer = nullptr;
    mTitleSurface = nullptr;
    mInstructionsSurface = nullptr;
    mBackdrop = nullptr;
    mRenderer = nullptr;
    mWindow = nullptr;
    SDL_Quit();
}

Uint8 GameDirector::getGameStatus() {
    return mGameStatus;
}

void GameDirector::setGameStatus(Uint8 status) {
    mGameStatus = status;
}

bool GameDirector::runState(Uint8 state) {
    for (const StateLoop& loop : STATE_LOOPS) {
        if (loop.state != state) continue;
        loadMedia(state);
        (this->*loop.run)();
        unLoadMedia(state);
        return true;
    }
    return false;
}

bool GameDirector::nextEvent() {
    if (SDL_PollEvent(mEventHandler) == 0) return false;
    handleDeviceEvent(*mEventHandler);
    handleRenderReset(*mEventHandler);
    if (mEventHandler->type != SDL_QUIT) return true;
    mGameStatus = GAME_STATE_QUIT;
    return false;
}

void GameDirector::pollEvents() {
    while (nextEvent()) {
    }
}

void GameDirector::runGame() {
    while (mGameStatus == GAME_STATE_PLAYING) runGameFrame();
}

void GameDirector::runGameFrame() {
    // The play music restarts whenever it has run out, except while the player lies dead.
    const int musicState = VA_GetMusicState();
    if ((musicState == VA_MUSIC_INVALID || musicState == VA_MUSIC_STOPPED) && mPlayer->isAlive())
        VA_PlayMusic(mMusic[MUSIC_PLAYING].music, 1);

    if (mGamePaused) runPausedGame();

    // One logic tick at most per pass, however long the pass took: no catch-up.
    if (gameTicks() - mTicks > mTicksSpeed) {
        mTicks = gameTicks();
        mGameCounter++;
        pollEvents();
        // Also in the tick that saw the window close. The target is the window here, which
        // the blocking screen shake relies on.
        updatePlayField();
    }

    SDL_SetRenderTarget(mRenderer, mBackbuffer);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    renderPlayField();
    copyBackbufferToWindow();
    if (mGameStatus == GAME_STATE_PLAYING) presentFrame();
}

void GameDirector::presentFrame() {
    // Where SDL has no threads, the music is decoded ahead from here.
    VA_PumpMusic();
    // A test's or tool's clock runs the screens faster than real time: no waiting then.
    if (gameClockReplaced()) {
        SDL_RenderPresent(mRenderer);
    } else {
        const Uint64 before = mFramePacer.now();
        SDL_RenderPresent(mRenderer);
        mFramePacer.presented(before, mFramePacer.now());
    }
    mLastPresent = gameTicks();
}

bool GameDirector::initSDL() {
    bool success = true;

    // Asked first, in a child process of its own: it answers while SDL, the mixer and the window
    // start here.
    OpenGlProbe openGl;
    openGl.start();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) < 0) {
        printf("SDL could not initialize!\nSDL Error: %s\n", SDL_GetError());
        printf("\n");
        return false;
    }
    if (!displayFound()) {
        printf("No display found!\nSDL Error: no screen to open a window on (video driver %s)\n",
               SDL_GetCurrentVideoDriver());
        printf("\n");
        return false;
    }

    // Nearest-pixel scaling keeps the pixel art sharp at every window size.
    if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0")) printf("Warning: Nearest texture filtering not enabled!\n");

    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);

    // Pads plugged in later are opened when SDL announces them (handleDeviceEvent).
    readControllerMappings();
    if (SDL_NumJoysticks() <= 0)
        printf("Warning: No joysticks connected!\n");
    else
        openController(0);

    mWindow = SDL_CreateWindow("Brewquake", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, VIEW_WIDTH,
                               VIEW_HEIGHT, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (mWindow == nullptr) {
        printf("Window could not be created!\nSDL Error: %s\n", SDL_GetError());
        printf("\n");
        return false;
    }
    setWindowIcon();

    mRenderer = createGameRenderer(mWindow, openGl.renderer(OPENGL_PROBE_TIMEOUT_MS));
    if (mRenderer == nullptr) {
        printf("Renderer could not be created!\nSDL Error: %s\n", SDL_GetError());
        success = false;
    } else {
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        // Everything drawn to the window is scaled up from the logical screen.
        SDL_RenderSetLogicalSize(mRenderer, SCREEN_WIDTH, SCREEN_HEIGHT);
        // Whole-number scaling keeps the pixels square and crisp in the fullscreen modes,
        // letterboxed; the windowed sizes are whole multiples already.
        SDL_RenderSetIntegerScale(mRenderer, SDL_TRUE);
        // Translucent boxes (the logo fade, menu backgrounds) blend with what is below.
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(mRenderer, &info) == 0)
            mFramePacer.setDisplayMayPace((info.flags & SDL_RENDERER_SOFTWARE) == 0);
    }

    if (!createRenderTargets()) success = false;

    printf("\n");
    return success;
}

bool GameDirector::createRenderTargets() {
    // Without a renderer each of them fails with its own message. Every target is opaque all over
    // (each screen clears it first), so it is copied without blending.
    bool success = true;
    const Uint32 format = targetFormat(mRenderer, mWindow);
    auto createTarget = [this, &success, format](Uint32 w, Uint32 h, const char* name) {
        SDL_Texture* target = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (target == nullptr) {
            printf("%s could not be created!\nSDL Error: %s\n", name, SDL_GetError());
            success = false;
        } else {
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        }
        return target;
    };
    mBackbuffer = createTarget(SCREEN_WIDTH, SCREEN_HEIGHT, "Backbuffer");
    mTitleSurface = createTarget(TITLE_SURFACE_WIDTH, TITLE_SURFACE_HEIGHT, "TitleSurface");
    mInstructionsSurface = createTarget(SCREEN_WIDTH, SCREEN_HEIGHT, "InstructionsSurface");
    return success;
}

void GameDirector::handleRenderReset(const SDL_Event& event) {
    if (event.type != SDL_RENDER_TARGETS_RESET && event.type != SDL_RENDER_DEVICE_RESET) return;
    if (event.type == SDL_RENDER_DEVICE_RESET) {
        // Every texture went with the device: the targets are made anew, the images uploaded again.
        for (SDL_Texture* target : {mBackbuffer, mTitleSurface, mInstructionsSurface, mBackdrop})
            if (target != nullptr) SDL_DestroyTexture(target);
        mBackdrop = nullptr;  // made again at its next use
        createRenderTargets();
        reloadTextures();
    }
    // Events are read between frames, the window being the target, and most screens draw their
    // target anew every frame. What is kept from one frame to the next is put back: the title
    // background, painted once per visit, and the last play frame that the pause menu lies over,
    // its backdrops drawn anew rather than copied from their lost target.
    mBackdropAlpha = BACKDROP_NOT_DRAWN;
    if (mTexture[TEXTURE_TITLE].texture->getWidth() > 0) paintTitleSurface();
    SDL_SetRenderTarget(mRenderer, mBackbuffer);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    if (mGamePaused && mTexture[TEXTURE_GAME_BG].texture->getWidth() > 0) renderPlayField();
    SDL_SetRenderTarget(mRenderer, nullptr);
}

// The picture the desktop shows for the window (task bar, window switcher): the game folder's
// 64 px icon. Without it the desktop shows its own default, so a missing or damaged icon is not
// worth a message.
void GameDirector::setWindowIcon() {
    const std::string path = mExecutablePath + "/" + WINDOW_ICON_PATH;
    int width = 0;
    int height = 0;
    const char* reason = nullptr;
    unsigned char* pixels = decodeImageFile(path.c_str(), &width, &height, &reason);
    if (pixels == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 8 * IMAGE_BYTES_PER_PIXEL,
                                                           IMAGE_BYTES_PER_PIXEL * width, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(mWindow, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

void GameDirector::changeFullScreenMode() {
    switch (mFullScreenMode) {
        case 0:
            mFullScreenMode = SDL_WINDOW_FULLSCREEN;
            break;
        case SDL_WINDOW_FULLSCREEN:
            mFullScreenMode = SDL_WINDOW_FULLSCREEN_DESKTOP;
            break;
        default:  // the desktop mode, and any value no menu ever set
            mFullScreenMode = 0;
            break;
    }
}

void GameDirector::applyDisplaySettings() {
    SDL_SetWindowFullscreen(mWindow, mFullScreenMode);
    SDL_SetWindowSize(mWindow, SCREEN_WIDTH * mWindowSize, SCREEN_HEIGHT * mWindowSize);
    showCursorForDisplayMode();
}
