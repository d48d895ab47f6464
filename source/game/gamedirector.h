// SPDX-License-Identifier: MIT
// GameDirector: the one object that owns everything of the game for the whole run, runs the
// game-state machine and every screen's loop, and holds the rules of play.
//
// Its member definitions are split by concern:
//   gamedirector_main.cpp       start-up, the state loop, shut-down and the playing loop
//   gamedirector_display.cpp    the window, renderer and render targets, presenting, display modes
//   gamedirector_devices.cpp    controllers, focus, the audio device
//   gamedirector_resources.cpp  the resource catalogue, media loading, data files and the game reset
//   gamedirector_rules.cpp      pools, collisions, items, difficulty, death and input
//   gamedirector_playfield.cpp  the play-field tick and how the play screen is drawn
//   gamedirector_screens.cpp    fades, logo, intro, title, instructions, pause and game over
//
// Members are public: the tests and the demo tool drive the rules tick by tick and inspect them.
#pragma once

#include <optional>
#include <string>

#include "constants.h"
#include "platform/framepacer.h"
#include "platform/gameclock.h"

class LTexture;
class Sprite;
class MovingSprite;
class AnimatedSprite;
class SmartSprite;
class Text;
class Text2;
class Menu;
class Player;
class Balloon;
class Bullet;
class Item;
struct VA_Music_t;
struct VA_Sound_t;

// The process entry, called by main(): the command line, start-up, the state machine, shut-down.
int brewquakeMain(int argc, char* argv[]);

// How the game starts (GameDirector::startUp): as a player starts it, or with the choices a tool,
// a benchmark or a test needs.
struct StartUpOptions {
    std::string executablePath;  // argv[0]: the game folder is found from it
    bool debug = false;          // --debug: the debug overlay stays on across game resets
    bool recordDemo = false;     // --record-demo: the next games record into demo.bin
    bool audio = true;           // false: no audio device and no audio thread; the mixer plays to no one
    bool controllers = true;     // false: no joystick, controller or haptic devices
    bool hiddenWindow = false;   // the window is made hidden
    GameClockSource clock = nullptr;  // a clock of the caller's in place of SDL_GetTicks()
    std::optional<unsigned> seed;     // rand()'s seed; without one, the time, as for a player
    // The executable that answers which OpenGL the machine has (platform/openglprobe.h): the
    // game's own, which brewquakeMain gives. Empty, as for every program that is not the game:
    // no question, SDL's accelerated renderer or the one SDL_RENDER_DRIVER names.
    std::string openGlProbe;
};

// How far startUp got. Only START_UP_DONE leaves a game to run; after START_UP_DATA_FAILED the
// director shuts down as usual (it tries to save again), after the other two it is left alone.
// The executable ends with -1 (status 255) after any of the three.
enum StartUpResult : Uint8 {
    START_UP_DONE,
    START_UP_MEDIA_MISSING,    // a medium is missing: no window was opened
    START_UP_PLATFORM_FAILED,  // SDL, the window, the renderer or a render target failed
    START_UP_DATA_FAILED,      // a data file could be neither read nor created
};

// The collision test of the play objects: squared distance of two centres, in integers.
double distanceSquared(int x1, int y1, int x2, int y2);
// True when the circles overlap; circles that only touch do not collide.
bool checkCollision(Circle& a, Circle& b);

// The platform's keyboard state, refreshed by the input operations at their start.
extern const Uint8* keystates;

class GameDirector {
public:
    GameDirector();
    ~GameDirector();

    // ---- Start-up, state machine and the playing loop (gamedirector_main.cpp) ----------------
    // The one start-up of the game, for main, the tools, the benchmarks and the tests alike: seeds
    // rand(), sets the clock, makes the director (whose pools draw their first numbers), finds
    // the game folder and its files, checks the media, brings up the platform (initSDL), reads
    // the data files with the media kept for the whole run, and resets the game with the logo as
    // its first state. Says how far it got in `result` and on standard output. The director is
    // the caller's in every case: after a failed start-up it is best left undeleted (see
    // StartUpResult).
    static GameDirector* startUp(const StartUpOptions& options, StartUpResult* result);
    // The steps of startUp from the game folder on.
    StartUpResult startSteps(const StartUpOptions& options);
    // The state machine: each state's visit (runState) until the game quits.
    void runStates();
    Uint8 getGameStatus();
    void setGameStatus(Uint8 status);
    // One visit of a state, as the main loop makes it: its media loaded, its loop run, its media
    // released. False, with nothing done, for a state that has no loop of its own.
    bool runState(Uint8 state);
    // Every loop reads its events through these. nextEvent takes the next pending
    // event into mEventHandler; a window close sets GAME_STATE_QUIT and ends the reading, leaving
    // the rest queued. pollEvents reads them all, for the loops that listen only for the close.
    bool nextEvent();
    void pollEvents();
    // A close request of the system (a logout, kill, Ctrl-C: platform/closesignals.h) ends the
    // game from any screen, the pause included: once one has come, this sets GAME_STATE_QUIT,
    // ends the pause and returns true, every time it is asked, so no screen's choice undoes it.
    // nextEvent asks it before every event, runStates before every state.
    bool quitOnCloseRequest();
    // Waits `ms` of real time (the death's pause, the frames of a shake), cut short by a close
    // request.
    void holdFor(Uint32 ms);
    void runGame();
    // One pass of runGame's loop: at most one logic tick, then one drawn frame.
    void runGameFrame();

    // ---- Window, renderer, presenting and display modes (gamedirector_display.cpp) -----------
    // SDL itself, the mixer, the controllers, the window, the renderer and the render targets.
    bool initSDL(const StartUpOptions& options = StartUpOptions());
    // False when SDL, not asked for a video driver, fell back to one that shows nothing.
    bool displayFound();
    // The three render targets (mBackbuffer, mTitleSurface, mInstructionsSurface); false when
    // one of them could not be made.
    bool createRenderTargets();
    // A GPU renderer can lose what its render targets hold (SDL_RENDER_TARGETS_RESET: a context
    // that was reset or lost, a mode change on some drivers) or every texture with the device
    // itself (SDL_RENDER_DEVICE_RESET); nextEvent hands every event here, and this puts back
    // what was lost.
    void handleRenderReset(const SDL_Event& event);
    // Gives the window the game's icon, when the game folder has it.
    void setWindowIcon();
    void changeFullScreenMode();
    // Applies mFullScreenMode then mWindowSize to the window, and shows or hides the cursor.
    void applyDisplaySettings();
    // Hidden in the fullscreen modes, shown in a window; with every change of mode.
    void showCursorForDisplayMode();
    // Copies the back buffer onto the window, over black letterbox bars; the window stays the
    // render target.
    void copyBackbufferToWindow();
    // Presents the window; where no display paces presents, keeps them to a 60 Hz beat.
    void presentFrame();
    // copyBackbufferToWindow, then presentFrame.
    void presentBackbuffer();

    Uint8 mGameStatus;
    bool mGamePaused;
    Uint32 mTicks;
    Uint8 mTicksSpeed;
    Uint32 mGameCounter;
    SDL_Event* mEventHandler;
    Uint32 mLastPresent;  // gameTicks() when the last present returned
    FramePacer mFramePacer;

    SDL_Window* mWindow;
    SDL_Renderer* mRenderer;
    SDL_Texture* mBackbuffer;
    SDL_Texture* mTitleSurface;
    SDL_Texture* mInstructionsSurface;
    SDL_Joystick* mGameController;
    bool mGameControllerFound;
    SDL_Haptic* mControllerHaptic;
    SDL_GameController* mGamePad;  // mGameController read through its mapping, or null when unmapped
    Uint32 mFullScreenMode;
    Uint32 mFullScreenModePrevious;
    Uint8 mWindowSize;
    Uint8 mWindowSizePrevious;

    // ---- Devices (gamedirector_devices.cpp) -----------------------------------------------------
    // The player's own mappings file, read once at start-up before any pad is opened.
    void readControllerMappings();
    // Makes the device the controller, unless one is open already.
    void openController(int deviceIndex);
    void closeController();
    // Pads coming and going, focus loss, the audio device; nextEvent hands every event here.
    void handleDeviceEvent(const SDL_Event& event);
    // The pause screen opens at the next pass of live play; the demo, the start banner and the
    // other screens go on.
    void pauseLivePlay();
    // Opens a new audio device when the mixer has lost its own; at each state change and when
    // the platform announces a device.
    void reopenAudioDevice();

    // ---- Resource catalogue, data files and reset (gamedirector_resources.cpp) ----------------
    struct resourceBinFile {
        std::string file;            // read, made when missing, and saved; empty when no folder keeps the saves
        std::string gameFolderCopy;  // only read when `file` cannot be; empty when the saves are in data/
    };
    struct resourceMusic {
        std::string file;
        VA_Music_t* music = nullptr;
    };
    struct resourceSound {
        std::string file;
        VA_Sound_t* sound = nullptr;
    };
    struct resourceTexture {
        std::string file;
        LTexture* texture = nullptr;
    };

    void setExecutablePath(std::string path);
    void setFileList();
    bool checkFileList();
    // The media/ folder of the file list, as the system resolves it, for messages.
    std::string mediaFolder();
    bool loadTextureFromFile(LTexture* texture, std::string path, SDL_Renderer* renderer);
    bool loadMedia(Uint8 status);
    bool unLoadMedia(Uint8 status);
    void init(bool reset);

    // Paints mTitleSurface with the title tile; part of loading the title's media.
    void buildTitleBackground();
    // The painting alone, without moving the visible window back to the corner.
    void paintTitleSurface();
    // Loads again, from their files, the images that are loaded now; after a lost device.
    void reloadTextures();

    // The data files: read (or created with defaults) by loadMedia(GAME_STATE_INIT), written by
    // unLoadMedia(GAME_STATE_INIT). Each read* sets the members' defaults first.
    bool readScoreFile();
    bool readDemoFile();
    bool readConfigFile();
    void writeScoreFile();
    void writeDemoFile();
    void writeConfigFile();
    // The high score and the settings, as shut-down saves them; after each state's visit and at
    // the options' [OK] where the game can end without its shut-down (platform/session.h).
    void saveSettingsAndScore();
    bool openOrCreateDataFile(Uint8 index, void (GameDirector::*readFields)(SDL_RWops*),
                              bool (GameDirector::*writeFields)(SDL_RWops*));
    void saveDataFile(Uint8 index, bool (GameDirector::*writeFields)(SDL_RWops*));
    // One file's fields, in file order; the writers report whether every field was written.
    void readScoreData(SDL_RWops* file);
    bool writeScoreData(SDL_RWops* file);
    void readDemoData(SDL_RWops* file);
    bool writeDemoData(SDL_RWops* file);
    void readConfigData(SDL_RWops* file);
    bool writeConfigData(SDL_RWops* file);

    std::string mExecutablePath;
    std::string mGameFolder;  // holds data/ and media/: gameFolderOf(mExecutablePath)
    resourceBinFile mBinFile[TOTAL_BINFILE];
    resourceMusic mMusic[TOTAL_MUSIC];
    resourceSound mSound[TOTAL_SOUND];
    resourceTexture mTexture[TOTAL_TEXTURE];
    SDL_Rect mTitleBackgroundWindow;

    Uint32 mScoreDataFile[TOTAL_SCORE_DATA];
    double mSin[SIN_TABLE_LENGTH];
    double mStagePath[STAGE_PATH_LENGTH];

    // ---- Pools and collisions (gamedirector_rules.cpp) ----------------------------------------
    Uint8 getBallonFreeIndex();
    Uint8 getBulletFreeIndex();
    Uint8 getItemFreeIndex();
    Uint8 getSmartSpriteFreeIndex();

    Uint8 createNewBalloon(float x, int y, Uint8 kind, float velx, Uint16 creationCounter, LTexture* texture);
    void moveBalloons();
    void renderBalloons();
    void resetBalloons();
    void popBalloon(Uint8 index);
    // popBalloon without the new menace level, for a caller that pops several and sums once.
    void splitBalloon(Uint8 index);
    void popAllBallons();
    void stopAllBalloons(Uint16 time);
    void startAllBalloons();
    Uint8 countBalloons();

    void createBullet(int x, int y, Uint8 kind);
    void moveBullets();
    void renderBullets();
    void resetBullets();

    void updateItems();
    void renderItems();
    void resetItems();

    void updateSmartSprites();
    void renderSmartSprites();
    void resetSmartSprites();

    bool checkPlayerBallonCollision();
    void checkBulletBallonCollision();
    // Starts one sound of the catalogue on a free mixer channel, once.
    void playSound(Uint8 sound);

    Player* mPlayer;
    Balloon* mBalloon[MAX_BALLOONS];
    // Kept by the balloons themselves (every init that turns one on or off), so that a full pool
    // answers without a search: on a crowded field every split asks for a slot for each child.
    Uint8 mActiveBalloons = 0;
    Bullet* mBullet[MAX_BULLETS];
    Item* mItem[MAX_ITEMS];
    SmartSprite* mSmartSprite[MAX_SMART_SPRITES];

    // ---- Items and power-ups (gamedirector_rules.cpp) -----------------------------------------
    Uint8 dropItem();
    void createItem(int x, int y, Uint8 itemClass);
    void createItemScoreSprite(int x, int y, SmartSprite* sprite);
    void checkPlayerItemCollision();
    void enableTimeStopItem();
    void disableTimeStopItem();
    void updateTimeStoppedTimer();
    void updateRemainingExplosionsTimer();
    void throwCoffee(int x, int y);
    void throwPlayer(int x, int y);
    void setPlayFieldDrawOnly(bool state);
    bool isPlayFieldDrawOnly();
    void setTimeStopped(bool state);
    bool isTimeStopped();
    void setTimeStoppedTimer(Uint16 value);
    void setExplosionTime(bool state);
    bool isExplosionTime();
    void setRemainingExplosions(Uint8 value);

    bool mTimeStopped;
    Uint16 mTimeStoppedTimer;
    bool mExplosionTime;
    Uint8 mRemainingExplosions;
    Uint16 mRemainingExplosionsTimer;
    bool mPlayFieldDrawOnly;
    Uint8 mDeathIndex;
    SmartSprite* mPointsSprite1000;
    SmartSprite* mPointsSprite2500;
    SmartSprite* mPointsSprite5000;

    // ---- Difficulty, stages and score (gamedirector_rules.cpp) --------------------------------
    void calculateMenaceLevel();
    void checkMenaceLevel();
    void updateStage();
    void setScore(Uint32 score);
    void updateHiScore();
    std::string updateScoreText(Uint32 number);
    Uint8 getMenaceLevel();
    void setHiScore(Uint32 score);

    Uint32 mScore;
    Uint32 mHiScore;
    bool mHiScoreAchieved;
    struct {
        Uint8 stage;
    } mGame;
    Uint8 mStageCounter;
    Uint8 mMenaceLevel;
    Uint8 mMenaceThreshold;

    // ---- Play-field tick and drawing (gamedirector_playfield.cpp) -----------------------------
    void updatePlayField();
    // One drawn frame of play: the bands one step on (updateBackground), then the screen.
    void renderPlayField();
    // The play screen as it stands, the bands where they are: a frame drawn again for the same
    // moment, as after a lost render target.
    void drawPlayField();
    // The background of a drawn frame: updateBackground, then drawBackground.
    void renderBackground();
    void drawBackground();
    void updateBackground();
    // The two backdrops as drawBackground lays them, the left one over the right one with the
    // given alpha, drawn once per alpha into mBackdrop and copied from there.
    void renderBackdrop(Uint8 alpha);
    void renderScoreBoard();
    void renderMessages();
    void renderDebugInfo();
    void shakeScreen();
    // In the demo, in place of the score board.
    void renderDemoCredits();
    // A line over the play field or the title: a black shadow one pixel right and down, then the
    // white text centred on the screen.
    void writeShadowedMessage(int y, std::string text);

    Sprite* mGameBackdrop;
    // A 256 x 192 render target holding both backdrops as laid for mBackdropAlpha: the blend of
    // a whole screen of pixels is the costliest draw of play on a software renderer, and the
    // alpha only changes every BACKGROUND_FADE_SCORE_STEP points. BACKDROP_NOT_DRAWN when its
    // content is to be drawn anew (new play media, a lost render target).
    SDL_Texture* mBackdrop;
    int mBackdropAlpha;
    Sprite* mGameBackgroundFront;
    MovingSprite* mScrollFastA;
    MovingSprite* mScrollFastB;
    MovingSprite* mScrollSlowA;
    MovingSprite* mScrollSlowB;
    Sprite* mGroundStrip;
    SmartSprite* mStartBanner;
    bool mDebugMode;
    bool mDebugModeForced;  // --debug: the overlay stays on across resets

    // ---- Player death (gamedirector_rules.cpp, drawing in gamedirector_playfield.cpp) ---------
    void killPlayer();
    void updateDeath();
    void renderDeathFade();

    Uint16 mDeathCounter;

    // ---- Game input and demo playback (gamedirector_rules.cpp) --------------------------------
    struct DemoKeys {
        Uint8 left;
        Uint8 right;
        Uint8 noInput;
        Uint8 fire;
        Uint8 fireLeft;
        Uint8 fireRight;
    };
    void checkGameInput();
    void checkMenuInput(Menu* menu);
    bool checkGameController(Uint8 input);
    // One shot of the given kind in the firing pose when the cooldown allows; true when fired.
    bool firePlayerBullet(Uint8 input, Uint8 kind);

    struct {
        Uint8 up;
        Uint8 down;
        Uint8 left;
        Uint8 right;
        Uint8 pause;
        Uint8 fireUp;
        Uint8 fireLeft;
        Uint8 fireRight;
        Uint8 accept;
        Uint8 cancel;
    } mKeys;
    bool mPauseKeyPressed;
    bool mMenuKeyPressed;
    struct {
        bool enabled;
        bool recording;
        Uint16 counter;
        DemoKeys keys;
        DemoKeys dataFile[TOTAL_DEMO_DATA];
    } mDemo;
    bool mDemoRecordingForced;  // --record-demo: the next games record

    // ---- Screens and menus (gamedirector_screens.cpp) -----------------------------------------
    void renderFade(Uint8 fadeType);
    void runLogo();
    void runIntro();
    void runTitle();
    void updateOptionsMenu();
    void toogleTitleNextGS();
    void enableDemoMode();
    void disableDemoMode();
    void runInstructions();
    void runPausedGame();
    void runGameOverScreen();
    // The one-line notice at the bottom of the title screen.
    std::string getTitleNotice();

    Text* mTextWhite;
    Text* mTextBlack;
    Text* mTextNokia;

    Menu* mMenuTitle;
    Menu* mMenuPause;
    Menu* mMenuGameOver;
    Menu* mMenuOptions;
    Menu* mActiveMenu;  // one of the title and options menus; owns nothing

    Sprite* mLogo;
    Uint16 mLogoCounter;
    SmartSprite* mIntroBitmap[INTRO_TOTAL_BITMAPS];
    Text2* mIntroText[INTRO_TOTAL_TEXTS];
    Uint8 mIntroEvents[INTRO_TOTAL_EVENTS];

    Uint8 mTitleSection;
    Uint16 mTitleCounter;
    bool mTitleMenuVisible;
    Uint8 mTitleBackgroundMode;
    Uint16 mTitleBackgroundCounter;
    SmartSprite* mTitleFirstWord;
    SmartSprite* mTitleSecondWord;
    Uint8 mTitleEvents[TITLE_TOTAL_EVENTS];
    AnimatedSprite* mDustLeft;
    AnimatedSprite* mDustRight;
    Sprite* mTitleTile;
    Uint8 mTitleNextGS;

    Uint16 mInstructionsCounter;
};
