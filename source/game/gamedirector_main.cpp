// SPDX-License-Identifier: MIT
// Start-up, the state loop and shut-down, the owned objects, and the playing loop.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/animatedsprite.h"
#include "gfx/ltexture.h"
#include "gfx/movingsprite.h"
#include "gfx/smartsprite.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "gfx/text2.h"
#include "platform/closesignals.h"
#include "platform/gameclock.h"
#include "platform/gamefolder.h"
#include "platform/gameoutput.h"
#include "platform/options.h"
#include "platform/session.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/item.h"
#include "play/player.h"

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

}  // namespace

int brewquakeMain(int argc, char* argv[]) {
    routeGameOutput();
    // --help and a mistyped option leave before anything starts, no window opened.
    const CommandLineOptions commandLine = parseCommandLine(argc, argv);
    int exitCode = 0;
    if (commandLineEndsRun(commandLine, &exitCode)) return exitCode;

    StartUpOptions options;
    options.executablePath = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    options.debug = commandLine.debug;
    options.recordDemo = commandLine.recordDemo;
    options.openGlProbe = runningExecutable();
    StartUpResult started;
    GameDirector* director = GameDirector::startUp(options, &started);
    // Nothing is torn down after a failed start-up: no data file may be overwritten by a game
    // that never ran.
    if (started == START_UP_MEDIA_MISSING || started == START_UP_PLATFORM_FAILED) return -1;
    if (started == START_UP_DONE) director->runStates();

    // The destructor saves the data files and closes the platform. A start-up that could not
    // make a data file shuts down the same way, and still ends as a failed start-up.
    delete director;
    printf("Shutting down the game...\n");
    const int status = started == START_UP_DONE ? 0 : -1;
    sessionEnded(status);
    return status;
}

GameDirector* GameDirector::startUp(const StartUpOptions& options, StartUpResult* result) {
    srand(options.seed ? *options.seed : unsigned(time(nullptr)));
    setGameClock(options.clock);
    GameDirector* director = new GameDirector();
    *result = director->startSteps(options);
    return director;
}

StartUpResult GameDirector::startSteps(const StartUpOptions& options) {
    // Every game reset, the first one included, takes these over.
    mDebugModeForced = options.debug;
    mDemoRecordingForced = options.recordDemo;
    setExecutablePath(options.executablePath);
    setFileList();

    // A missing medium ends the game before any window opens; checkFileList has said which.
    if (!checkFileList()) return START_UP_MEDIA_MISSING;
    if (!initSDL(options)) {
        printf("Failed to initialize!\n");
        return START_UP_PLATFORM_FAILED;
    }
    if (!loadMedia(GAME_STATE_INIT)) {
        printf("Failed to load media!\n");
        return START_UP_DATA_FAILED;
    }
    init(false);
    printf("Starting the game...\n\n");
    // Whoever reads the output through a pipe (a launcher's log, the tests) learns here that the
    // game runs, not only when it ends.
    fflush(stdout);
    return START_UP_DONE;
}

void GameDirector::runStates() {
    // Each state's media are loaded for its loop and released when the state changes. A close
    // request that came while a screen was leaving (in its fade) starts no other.
    while (!quitOnCloseRequest() && mGameStatus != GAME_STATE_QUIT) {
        // Sound lost during the last state comes back here, if a device is to be had.
        reopenAudioDevice();
        runState(mGameStatus);
    }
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
    unwatchCloseRequests();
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
        // Where the game can be ended without its shut-down, a record or a setting made during
        // the visit is kept at once.
        if (savesOnEveryChange()) saveSettingsAndScore();
        return true;
    }
    return false;
}

bool GameDirector::nextEvent() {
    if (quitOnCloseRequest()) return false;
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

bool GameDirector::quitOnCloseRequest() {
    if (!closeRequested()) return false;
    mGameStatus = GAME_STATE_QUIT;
    mGamePaused = false;
    return true;
}

void GameDirector::holdFor(Uint32 ms) {
    for (Uint32 left = ms; left > 0 && !closeRequested();) {
        const Uint32 step = left < CLOSE_REQUEST_CHECK_MS ? left : CLOSE_REQUEST_CHECK_MS;
        SDL_Delay(step);
        left -= step;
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

