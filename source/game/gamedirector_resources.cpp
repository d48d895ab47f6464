// SPDX-License-Identifier: MIT
// The resource catalogue, media loading per game state, the saved data files and the game reset.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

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
#include "platform/gamefolder.h"
#include "platform/playerfolder.h"
#include "platform/regularfile.h"
#include "platform/safefilewriter.h"
#include "platform/session.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/item.h"
#include "play/player.h"

namespace {

// Paths in the game folder (gameFolderOf the executable's directory), in index order of their tables. The data files lie in
// the game folder's data/ unless that cannot take them (setFileList).
const char* const DATA_FOLDER = "data";
const char* const MEDIA_FOLDER = "media";
const char* const BINFILE_NAMES[TOTAL_BINFILE] = {
    "score.bin",
    "demo.bin",
    "config.bin",
};
const char* const MUSIC_PATHS[TOTAL_MUSIC] = {
    "media/music/intro.ogg",
    "media/music/playing.ogg",
    "media/music/title.ogg",
};
const char* const SOUND_PATHS[TOTAL_SOUND] = {
    "media/sound/balloon.wav",
    "media/sound/bullet.wav",
    "media/sound/menu_select.wav",
    "media/sound/menu_cancel.wav",
    "media/sound/menu_move.wav",
    "media/sound/title.wav",
    "media/sound/player_collision.wav",
    "media/sound/hiscore.wav",
    "media/sound/itemdrop.wav",
    "media/sound/itempickup.wav",
    "media/sound/coffeeout.wav",
    "media/sound/stage_change.wav",
    "media/sound/bubble1.wav",
    "media/sound/bubble2.wav",
    "media/sound/bubble3.wav",
    "media/sound/bubble4.wav",
};
const char* const TEXTURE_PATHS[TOTAL_TEXTURE] = {
    "media/gfx/balloon.png",
    "media/gfx/bullet.png",
    "media/gfx/font_black.png",
    "media/gfx/font_nokia.png",
    "media/gfx/font_white.png",
    "media/gfx/game_bg.png",
    "media/gfx/game_text.png",
    "media/gfx/intro.png",
    "media/gfx/items.png",
    "media/gfx/logo.png",
    "media/gfx/menu.png",
    "media/gfx/player_body.png",
    "media/gfx/player_legs.png",
    "media/gfx/player_death.png",
    "media/gfx/title.png",
};

// What each state loads, in loading order (textures, then sounds, then music).
struct StateMedia {
    Uint8 state;
    std::vector<Uint8> textures;
    std::vector<Uint8> sounds;
    std::vector<Uint8> music;
};

const std::vector<StateMedia>& stateMediaTable() {
    static const std::vector<StateMedia> table = {
        {GAME_STATE_INIT,
         {TEXTURE_MENU, TEXTURE_FONT_WHITE, TEXTURE_FONT_BLACK, TEXTURE_FONT_NOKIA},
         {SOUND_MENU_SELECT, SOUND_MENU_CANCEL, SOUND_MENU_MOVE},
         {MUSIC_TITLE}},
        {GAME_STATE_LOGO, {TEXTURE_LOGO}, {}, {}},
        {GAME_STATE_INTRO, {TEXTURE_INTRO}, {}, {MUSIC_INTRO}},
        {GAME_STATE_TITLE, {TEXTURE_TITLE}, {SOUND_TITLE}, {}},
        {GAME_STATE_INSTRUCTIONS, {TEXTURE_ITEMS}, {}, {}},
        {GAME_STATE_PLAYING,
         {TEXTURE_PLAYER_LEGS, TEXTURE_PLAYER_BODY, TEXTURE_PLAYER_DEATH, TEXTURE_BALLOON, TEXTURE_BULLET,
          TEXTURE_GAME_BG, TEXTURE_GAME_TEXT, TEXTURE_ITEMS},
         {SOUND_BALLON, SOUND_BULLET, SOUND_PLAYER_COLLISION, SOUND_HISCORE, SOUND_ITEM_DROP, SOUND_ITEM_PICKUP,
          SOUND_COFFEE_OUT, SOUND_STAGE_CHANGE, SOUND_TITLE, SOUND_BUBBLE1, SOUND_BUBBLE2, SOUND_BUBBLE3,
          SOUND_BUBBLE4},
         {MUSIC_PLAYING}},
        {GAME_STATE_GAME_OVER_SCREEN, {}, {}, {}},
    };
    return table;
}

const StateMedia* mediaOf(Uint8 state) {
    for (const StateMedia& media : stateMediaTable())
        if (media.state == state) return &media;
    return nullptr;
}

// The name a message gives a file: what follows the last separator of its path.
std::string displayName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool readLE32(SDL_RWops* file, Uint32& value) {
    Uint32 raw;
    if (SDL_RWread(file, &raw, sizeof(raw), 1) != 1) return false;
    value = SDL_SwapLE32(raw);
    return true;
}

bool writeLE32(SDL_RWops* file, Uint32 value) {
    const Uint32 raw = SDL_SwapLE32(value);
    return SDL_RWwrite(file, &raw, sizeof(raw), 1) == 1;
}

// True when `dir` can keep the saves: new files can be made in it, and the high score and settings
// it may hold already can be replaced. Says why not for each file that cannot.
bool keepsSaves(const std::string& dir) {
    if (!folderTakesSaves(dir)) return false;
    bool keeps = true;
    for (Uint8 index : {BINFILE_SCORE, BINFILE_CONFIG}) {
        if (SafeFileWriter::canReplace(dir + "/" + BINFILE_NAMES[index])) continue;
        printf("Warning: Unable to save %s in %s: %s\n", BINFILE_NAMES[index], dir.c_str(), SDL_GetError());
        keeps = false;
    }
    return keeps;
}

bool isKnownFullScreenMode(Uint32 mode) {
    return mode == 0 || mode == SDL_WINDOW_FULLSCREEN || mode == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

}  // namespace

void GameDirector::setExecutablePath(std::string path) {
    mExecutablePath = executableFolder(path);
    mGameFolder = gameFolderOf(mExecutablePath);
}

void GameDirector::setFileList() {
    // The high score and settings are kept where each of them can be saved: the game folder's
    // data/, else the player's own folder, starting from the game folder's copies (a read-only
    // game folder, a save file the player may not write, another user's link). A game folder
    // that can keep them never uses the player's folder. With neither, the game plays without
    // saving and reads what it can.
    const std::string gameData = mGameFolder + "/" + DATA_FOLDER;
    std::string saveFolder;
    if (keepsSaves(gameData)) {
        saveFolder = gameData;
    } else {
        const std::string user = userSaveFolder();
        if (user.empty()) {
            printf("Warning: No folder can keep the high score and settings: %s. The game plays without saving them\n",
                   SDL_GetError());
        } else if (!keepsSaves(user)) {
            printf("Warning: No folder can keep the high score and settings: %s cannot take them either. The game "
                   "plays without saving them\n",
                   user.c_str());
        } else {
            saveFolder = user;
            printf("Saving the high score and settings in %s: the game folder's data cannot take them\n",
                   user.c_str());
        }
    }
    for (Uint8 i = 0; i < TOTAL_BINFILE; i++) {
        mBinFile[i].file = saveFolder.empty() ? std::string() : saveFolder + "/" + BINFILE_NAMES[i];
        mBinFile[i].gameFolderCopy = saveFolder == gameData ? std::string() : gameData + "/" + BINFILE_NAMES[i];
    }
    for (Uint8 i = 0; i < TOTAL_MUSIC; i++) mMusic[i].file = mGameFolder + "/" + MUSIC_PATHS[i];
    for (Uint8 i = 0; i < TOTAL_SOUND; i++) mSound[i].file = mGameFolder + "/" + SOUND_PATHS[i];
    for (Uint8 i = 0; i < TOTAL_TEXTURE; i++) mTexture[i].file = mGameFolder + "/" + TEXTURE_PATHS[i];
}

bool GameDirector::checkFileList() {
    bool success = true;
    auto check = [&success](const std::string& path) {
        // Only read: an install that may not be written still starts.
        SDL_RWops* file = openRegularFileRW(path);
        if (file != nullptr) {
            printf("Checking file %-20s [OK]\n", displayName(path).c_str());
            SDL_RWclose(file);
        } else {
            printf("Checking file %-20s [ERROR]\n", displayName(path).c_str());
            success = false;
        }
    };

    printf("\n>> MUSIC FILES\n");
    for (const resourceMusic& entry : mMusic) check(entry.file);
    printf("\n>> SOUND FILES\n");
    for (const resourceSound& entry : mSound) check(entry.file);
    printf("\n>> TEXTURE FILES\n");
    for (const resourceTexture& entry : mTexture) check(entry.file);

    if (success) {
        printf("\n** All files OK.\n\n");
    } else {
        // Where it looked, for a game started from somewhere unexpected.
        printf("\nThe media were looked for in %s\n", mediaFolder().c_str());
        printf("\n** File is missing. Exiting.\n\n");
    }
    return success;
}

std::string GameDirector::mediaFolder() {
    // The game's paths are UTF-8 on every system, which std::filesystem takes only as u8path.
    const std::string folder = mGameFolder + "/" + MEDIA_FOLDER;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::u8path(folder), error);
    return error ? folder : resolved.u8string();
}

bool GameDirector::loadTextureFromFile(LTexture* texture, std::string path, SDL_Renderer* renderer) {
    if (!texture->loadFromFile(path, renderer)) {
        printf("Failed to load %s texture!\n", path.c_str());
        return false;
    }
    return true;
}

bool GameDirector::loadMedia(Uint8 status) {
    bool success = true;

    if (status == GAME_STATE_INIT) {
        success = readScoreFile() && success;
        success = readDemoFile() && success;
        success = readConfigFile() && success;
        printf("\n");
    }

    const StateMedia* media = mediaOf(status);
    if (media == nullptr) return success;

    for (Uint8 t : media->textures) {
        loadTextureFromFile(mTexture[t].texture, mTexture[t].file, mRenderer);
        // The title background is painted once per visit, between the texture and the sound.
        if (status == GAME_STATE_TITLE && t == TEXTURE_TITLE) buildTitleBackground();
        if (t == TEXTURE_GAME_BG) mBackdropAlpha = BACKDROP_NOT_DRAWN;
    }
    for (Uint8 s : media->sounds) mSound[s].sound = VA_LoadSound(mSound[s].file.c_str());
    for (Uint8 m : media->music) mMusic[m].music = VA_LoadMusic(mMusic[m].file.c_str());
    return success;
}

bool GameDirector::unLoadMedia(Uint8 status) {
    if (status == GAME_STATE_INIT) {
        saveSettingsAndScore();
        if (mDemo.recording) writeDemoFile();
        printf("\n");
    }

    const StateMedia* media = mediaOf(status);
    if (media == nullptr) return true;

    // The handles stay in their entries; an entry is only used between its load and release.
    for (Uint8 t : media->textures) mTexture[t].texture->free();
    for (Uint8 s : media->sounds) VA_DeleteSound(mSound[s].sound);
    for (Uint8 m : media->music) VA_DeleteMusic(mMusic[m].music);
    return true;
}

void GameDirector::buildTitleBackground() {
    paintTitleSurface();
    mTitleBackgroundWindow = SDL_Rect{0, 0, int(SCREEN_WIDTH), int(SCREEN_HEIGHT)};
}

void GameDirector::paintTitleSurface() {
    SDL_SetRenderTarget(mRenderer, mTitleSurface);
    SDL_SetRenderDrawColor(mRenderer, TITLE_SURFACE_COLOR_R, TITLE_SURFACE_COLOR_G, TITLE_SURFACE_COLOR_B, 255);
    SDL_RenderClear(mRenderer);
    const int tile = mTitleTile->getWidth();
    for (int i = 0; i < int(TITLE_SURFACE_WIDTH) / tile; i++) {
        for (int j = 0; j < int(TITLE_SURFACE_HEIGHT) / tile; j++) {
            mTitleTile->setPosX(i * tile);
            mTitleTile->setPosY(j * tile);
            mTitleTile->render();
        }
    }
    SDL_SetRenderTarget(mRenderer, nullptr);
}

void GameDirector::reloadTextures() {
    // The images of the states not running stay unloaded, as they were.
    for (resourceTexture& entry : mTexture)
        if (entry.texture->getWidth() > 0) loadTextureFromFile(entry.texture, entry.file, mRenderer);
}

// ---- Saved data files --------------------------------------------------------------------------

// Opens a data file to read it, or makes it with its defaults; false if it can be neither.
// `readFields` gets the open file; `writeFields` writes the defaults the members already hold.
bool GameDirector::openOrCreateDataFile(Uint8 index, void (GameDirector::*readFields)(SDL_RWops*),
                                        bool (GameDirector::*writeFields)(SDL_RWops*)) {
    const resourceBinFile& entry = mBinFile[index];
    const char* name = BINFILE_NAMES[index];

    SDL_RWops* file = entry.file.empty() ? nullptr : openRegularFileRW(entry.file);
    // Saves kept in the player's folder start from the game folder's copy, which is only read.
    if (file == nullptr && !entry.gameFolderCopy.empty()) file = openRegularFileRW(entry.gameFolderCopy);
    if (file != nullptr) {
        printf("Reading file %s\n", name);
        (this->*readFields)(file);
        SDL_RWclose(file);
        return true;
    }

    printf("Warning: Unable to open %s file\n", name);
    // Nothing is made without a folder for the saves; and the player's folder holds only what the
    // player made, a demo only from a recording.
    if (entry.file.empty() || (index == BINFILE_DEMO && !entry.gameFolderCopy.empty())) return true;
    // Made whole or not at all, as every save is.
    SafeFileWriter writer(entry.file);
    if (writer.isOpen() && writer.commit((this->*writeFields)(writer.file()))) {
        printf("New file (%s) created!\n", name);
        savesWritten();
        return true;
    }
    printf("Error: Unable to create file %s\n", name);
    return false;
}

// Writes one data file at shut-down through a temporary file; nothing without a folder for the
// saves, as start-up has said.
void GameDirector::saveDataFile(Uint8 index, bool (GameDirector::*writeFields)(SDL_RWops*)) {
    const std::string& path = mBinFile[index].file;
    if (path.empty()) return;
    const char* name = BINFILE_NAMES[index];

    SafeFileWriter writer(path);
    if (!writer.isOpen()) {
        printf("Error: Unable to save %s file! %s\n", name, SDL_GetError());
        return;
    }
    const bool written = (this->*writeFields)(writer.file());
    if (!writer.commit(written)) {
        printf("Error: Unable to save %s file! %s\n", name, SDL_GetError());
        return;
    }
    printf("Writing file %s\n", name);
    savesWritten();
}

void GameDirector::readScoreData(SDL_RWops* file) {
    for (Uint32& word : mScoreDataFile)
        if (!readLE32(file, word)) break;
}

bool GameDirector::writeScoreData(SDL_RWops* file) {
    bool ok = true;
    for (Uint32 word : mScoreDataFile) ok = writeLE32(file, word) && ok;
    return ok;
}

void GameDirector::readDemoData(SDL_RWops* file) {
    for (DemoKeys& record : mDemo.dataFile) {
        // A record cut short by the end of the file keeps its defaults.
        DemoKeys fields;
        if (SDL_RWread(file, &fields, sizeof(fields), 1) != 1) break;
        record = fields;
    }
}

bool GameDirector::writeDemoData(SDL_RWops* file) {
    bool ok = true;
    for (DemoKeys& record : mDemo.dataFile) ok = SDL_RWwrite(file, &record, sizeof(record), 1) == 1 && ok;
    return ok;
}

void GameDirector::readConfigData(SDL_RWops* file) {
    // A value no menu can set (a damaged byte) would be written back at every shut-down and keep
    // the game unusable for good: such a value falls back to its default here.
    Uint32 mode = DEFAULT_FULLSCREEN_MODE;
    if (readLE32(file, mode)) mFullScreenMode = isKnownFullScreenMode(mode) ? mode : DEFAULT_FULLSCREEN_MODE;

    Uint8 size = DEFAULT_WINDOW_SIZE;
    if (SDL_RWread(file, &size, sizeof(size), 1) == 1)
        mWindowSize = (size >= WINDOW_SIZE_MIN && size <= WINDOW_SIZE_MAX) ? size : DEFAULT_WINDOW_SIZE;
    // Also when the file is shorter than its format: the missing fields keep their defaults.
    applyDisplaySettings();
}

bool GameDirector::writeConfigData(SDL_RWops* file) {
    const bool modeOk = writeLE32(file, mFullScreenMode);
    const bool sizeOk = SDL_RWwrite(file, &mWindowSize, sizeof(mWindowSize), 1) == 1;
    return modeOk && sizeOk;
}

bool GameDirector::readScoreFile() {
    // Defaults first: a file shorter than its format keeps them for the missing fields.
    for (Uint32& word : mScoreDataFile) word = 0;
    return openOrCreateDataFile(BINFILE_SCORE, &GameDirector::readScoreData, &GameDirector::writeScoreData);
}

bool GameDirector::readDemoFile() {
    for (DemoKeys& record : mDemo.dataFile) record = DemoKeys{0, 0, 0, 0, 0, 0};
    return openOrCreateDataFile(BINFILE_DEMO, &GameDirector::readDemoData, &GameDirector::writeDemoData);
}

bool GameDirector::readConfigFile() {
    mFullScreenMode = DEFAULT_FULLSCREEN_MODE;
    mWindowSize = DEFAULT_WINDOW_SIZE;
    return openOrCreateDataFile(BINFILE_CONFIG, &GameDirector::readConfigData, &GameDirector::writeConfigData);
}

void GameDirector::writeScoreFile() {
    saveDataFile(BINFILE_SCORE, &GameDirector::writeScoreData);
}

void GameDirector::writeDemoFile() {
    saveDataFile(BINFILE_DEMO, &GameDirector::writeDemoData);
}

void GameDirector::writeConfigFile() {
    saveDataFile(BINFILE_CONFIG, &GameDirector::writeConfigData);
}

void GameDirector::saveSettingsAndScore() {
    writeScoreFile();
    writeConfigFile();
}

// ---- Game reset --------------------------------------------------------------------------------

namespace {

// The four scrolling bands of the play background: two copies of each band side by side, cut from
// the right half of the background sheet at their own rows; speeds in pixels per drawn frame.
struct BandSetup {
    MovingSprite* GameDirector::*band;
    float x;
    int y, h;
    float velX;
};
const BandSetup BANDS[] = {
    {&GameDirector::mScrollFastA, 0, 0, 52, -0.1f},
    {&GameDirector::mScrollFastB, 256, 0, 52, -0.1f},
    {&GameDirector::mScrollSlowA, 0, 52, 32, -0.05f},
    {&GameDirector::mScrollSlowB, 256, 52, 32, -0.05f},
};
const int BAND_SHEET_X = 256;

const int FIRST_BALLOON_Y = 8;  // the large balloon every game starts with

// The start banner: it crosses the screen from the left before play starts, and play waits for it.
const SmartSpriteSetup START_BANNER = {-113, 70, 109, 20, 2, 0, 0, 0, {0, 0, 109, 20}, true, 0, SCREEN_WIDTH, 70};

// The six intro pictures: they slide or drop into the middle of the screen, one after another.
// Each waits disabled until the story starts it.
const int INTRO_BITMAP_DEST_X = 64;  // the middle of the screen
const int INTRO_BITMAP_DEST_Y = 24;
const SmartSpriteSetup INTRO_BITMAPS[INTRO_TOTAL_BITMAPS] = {
    {-128, 24, 128, 96, 0, 0, 0.6f, 0, {0, 0, 128, 96}, false, 20, INTRO_BITMAP_DEST_X, INTRO_BITMAP_DEST_Y},
    {256, 24, 128, 96, -1, 0, -0.3f, 0, {128, 0, 128, 96}, false, 20, INTRO_BITMAP_DEST_X, INTRO_BITMAP_DEST_Y},
    {64, -96, 128, 96, 0, 3, 0.1f, 0.3f, {0, 96, 128, 96}, false, 250, INTRO_BITMAP_DEST_X, INTRO_BITMAP_DEST_Y},
    {64, 192, 128, 96, 0, -0.7f, 0, 0, {128, 96, 128, 96}, false, 20, INTRO_BITMAP_DEST_X, INTRO_BITMAP_DEST_Y},
    {64, -96, 128, 96, 0, 3, 0.1f, 0.3f, {0, 192, 128, 96}, false, 20, INTRO_BITMAP_DEST_X, INTRO_BITMAP_DEST_Y},
    {256, 24, 128, 96, -0.7f, 0, 0, 0, {128, 192, 128, 96}, false, 20, INTRO_BITMAP_DEST_X, INTRO_BITMAP_DEST_Y},
};

struct IntroTextSetup {
    const char* caption;
    Uint16 speed;  // updates per character
};

const IntroTextSetup INTRO_TEXTS[INTRO_TOTAL_TEXTS] = {
    {"Un dia qualsevol de l'any 2000", 10},
    {"Tot esta tranquil a la ZIR", 10},
    {"Fins que un desaprensiu...", 15},
    {"HEY! ME ANE A FERME UN CORTAET...", 10},
    {"UAAAAAAAAAAAAA!!!", 1},
    {"Espera un moment...", 20},
    {"Si resulta que no tinc solt!", 2},
    {"MERDA DE MAQUINA!", 3},
    {"Blop... blop... blop...", 20},
};
const int INTRO_TEXT_FIRST_ID = INTRO_TOTAL_BITMAPS;  // the texts' event slots follow the pictures'
const int INTRO_TEXT_Y = 144;
const int INTRO_TEXT_KERNING = -1;
const Uint16 INTRO_TEXT_ENABLED_TIMER = 180;
const Uint8 INTRO_TEXT_SIZE = 10;

// The two title words: one falls from above, the other rises from below, each to its row; their
// arrival is title event 0 and 1.
const SmartSpriteSetup TITLE_WORDS[TITLE_TOTAL_EVENTS] = {
    {45, -189, 167, 46, 0, 2.5f, 0, 0.1f, {0, 0, 167, 46}, true, 0, 45, 11},
    {60, 257, 137, 46, 0, -2.5f, 0, -0.1f, {0, 46, 137, 46}, true, 0, 60, 57},
};
const int TITLE_TILE_SHEET_X = 192;

const int DUST_FRAMES = 7;
const int DUST_SPEED = 8;
const int DUST_W = 16;
const int DUST_H = 14;
const int DUST_Y = 47;
const int DUST_RIGHT_X = 218;
const int DUST_LEFT_X = 33;
const int DUST_SHEET_X = 160;
const int DUST_RIGHT_SHEET_Y = 80;
const int DUST_LEFT_SHEET_Y = 66;

// The points pop-up templates: each rises ever faster; createItemScoreSprite places a copy.
struct PointsSetup {
    SmartSprite* GameDirector::*sprite;
    SDL_Rect clip;  // also the sprite's size
};
const PointsSetup POINTS_SPRITES[] = {
    {&GameDirector::mPointsSprite1000, {0, 20, 26, 9}},
    {&GameDirector::mPointsSprite2500, {26, 20, 28, 9}},
    {&GameDirector::mPointsSprite5000, {54, 20, 28, 9}},
};
const float POINTS_SPRITE_VELY = -0.5f;
const float POINTS_SPRITE_ACCELY = -0.1f;

struct MenuItemSetup {
    const char* caption;
    Uint8 paddingUp, paddingDown;
};

struct MenuSetup {
    Menu* GameDirector::*menu;
    const char* name;
    int y;
    Uint32 background;
    std::vector<MenuItemSetup> items;
    Uint8 cancelItem;
    Uint8 bg[4], bar[4], selected[3];
};

const std::vector<MenuSetup>& menuSetups() {
    static const std::vector<MenuSetup> setups = {
        {&GameDirector::mMenuTitle, "TITLE", 120, MENU_BACKGROUND_SOLID,
         {{"PLAY", 0, 0}, {"OPTIONS", 0, 5}, {"QUIT", 0, 0}}, 2,
         {48, 48, 64, 192}, {229, 28, 35, 255}, {255, 241, 118}},
        {&GameDirector::mMenuPause, "PAUSE", 96, MENU_BACKGROUND_SOLID,
         {{"CONTINUE", 0, 0}, {"EXIT TO TITLE", 0, 0}}, 0,
         {41, 57, 65, 240}, {255, 122, 0, 255}, {255, 255, 255}},
        {&GameDirector::mMenuGameOver, "GAME OVER", 112, MENU_BACKGROUND_TRANSPARENT,
         {{"YES", 0, 0}, {"NO", 0, 0}}, 1,
         {0, 0, 0, 255}, {84, 110, 122, 0}, {255, 241, 118}},
        {&GameDirector::mMenuOptions, "OPTIONS", 120, MENU_BACKGROUND_SOLID,
         {{"FULLSCREEN", 0, 0}, {"WINDOWS SIZE", 0, 5}, {"[OK]", 0, 0}, {"[CANCEL]", 0, 0}}, 3,
         {48, 48, 64, 192}, {229, 28, 35, 255}, {255, 241, 118}},
    };
    return setups;
}

}  // namespace

void GameDirector::init(bool reset) {
    LTexture* const gameBg = mTexture[TEXTURE_GAME_BG].texture;
    LTexture* const gameText = mTexture[TEXTURE_GAME_TEXT].texture;
    LTexture* const titleTex = mTexture[TEXTURE_TITLE].texture;

    // The variables of a game.
    mTicks = 0;  // the next pass runs a logic tick at once
    mTicksSpeed = TICKS_SPEED;
    mMenaceLevel = 0;
    mMenaceThreshold = 0;
    mScore = 0;
    mHiScoreAchieved = false;
    mGame.stage = 1;
    mStageCounter = 0;
    mGamePaused = false;
    mDeathCounter = DEATH_COUNTER;
    // In double precision, one operation at a time in this order, with pi as 3.14: the stage
    // announcement's rows depend on these exact roundings.
    for (int i = 0; i < STAGE_PATH_LENGTH; i++) {
        double a = double(i) * HALF_TURN_DEGREES;
        a = a / double(STAGE_PATH_LENGTH);
        a = a * TABLE_PI;
        a = a / HALF_TURN_DEGREES;
        mStagePath[i] = sin(a) * STAGE_PATH_AMPLITUDE - STAGE_PATH_OFFSET;
    }
    mPlayFieldDrawOnly = true;  // frozen until the start banner has crossed
    mDebugMode = mDebugModeForced;
    mTitleSection = TITLE_SECTION_WORDS;
    mTitleCounter = TITLE_TIMER;
    mExplosionTime = false;
    mRemainingExplosions = REMAINING_EXPLOSIONS;
    mRemainingExplosionsTimer = REMAINING_EXPLOSIONS_TIMER;
    mTimeStopped = false;
    mTimeStoppedTimer = TIME_STOPPED_TIMER;
    mInstructionsCounter = INSTRUCTIONS_COUNTER;
    mDemo.enabled = false;
    mDemo.recording = mDemoRecordingForced;
    mDemo.counter = 0;
    mGameCounter = 0;
    mMenuKeyPressed = false;
    mActiveMenu = mMenuTitle;
    for (int j = 0; j < SIN_TABLE_LENGTH; j++) mSin[j] = sin(double(j) * TABLE_PI / HALF_TURN_DEGREES);
    mTitleBackgroundCounter = 0;
    mTitleBackgroundMode = rand() % 2;  // the one draw of every reset
    mTitleMenuVisible = false;
    mLogoCounter = 0;

    // The play-field background bands and the ground strip.
    for (const BandSetup& b : BANDS) {
        MovingSprite* band = this->*b.band;
        band->init(b.x, b.y, SCREEN_WIDTH, b.h, b.velX, 0, 0, 0, gameBg, mRenderer);
        band->setSpriteClip(BAND_SHEET_X, b.y, SCREEN_WIDTH, b.h);
    }
    mGroundStrip->init(0, PLAY_AREA_BOTTOM - GROUND_STRIP_HEIGHT, SCREEN_WIDTH, GROUND_STRIP_HEIGHT, gameBg,
                       mRenderer);

    // The player, centred on the floor.
    mPlayer->init(float(PLAY_AREA_CENTER_X - PLAYER_WIDTH / 2), PLAY_AREA_BOTTOM - PLAYER_HEIGHT,
                  mTexture[TEXTURE_PLAYER_LEGS].texture, mTexture[TEXTURE_PLAYER_BODY].texture, mRenderer);

    // One large balloon at the top, centred; the pools empty.
    resetBalloons();
    mBalloon[0]->init(0.0f, FIRST_BALLOON_Y, BALLOON_4, BALLON_VELX_POSITIVE, 0, mTexture[TEXTURE_BALLOON].texture,
                      mRenderer);
    mBalloon[0]->allignTo(SCREEN_CENTER_X);
    calculateMenaceLevel();
    resetBullets();
    resetItems();
    resetSmartSprites();

    mLogo->init(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, mTexture[TEXTURE_LOGO].texture, mRenderer);
    mStartBanner->init(gameText, mRenderer, START_BANNER);

    // The title words, then the dust clouds right and left.
    SmartSprite* const words[TITLE_TOTAL_EVENTS] = {mTitleFirstWord, mTitleSecondWord};
    for (int i = 0; i < TITLE_TOTAL_EVENTS; i++) {
        words[i]->init(titleTex, mRenderer, TITLE_WORDS[i]);
        words[i]->setId(i);
        words[i]->setIntroEvents(mTitleEvents);
    }
    AnimatedSprite* const dusts[2] = {mDustRight, mDustLeft};
    const int dustX[2] = {DUST_RIGHT_X, DUST_LEFT_X};
    const int dustSheetY[2] = {DUST_RIGHT_SHEET_Y, DUST_LEFT_SHEET_Y};
    for (int d = 0; d < 2; d++) {
        AnimatedSprite* dust = dusts[d];
        dust->init(titleTex, mRenderer);
        dust->setPosX(dustX[d]);
        dust->setPosY(DUST_Y);
        dust->setWidth(DUST_W);
        dust->setHeight(DUST_H);
        dust->setCurrentFrame(0);
        dust->setAnimationCounter(0);
        dust->setAnimationNumFrames(0, DUST_FRAMES);
        dust->setAnimationSpeed(0, DUST_SPEED);
        dust->setAnimationLoop(0, false);
        for (int f = 0; f < DUST_FRAMES; f++)
            dust->setAnimationFrames(0, f, DUST_SHEET_X + DUST_W * f, dustSheetY[d], DUST_W, DUST_H);
    }

    for (const PointsSetup& p : POINTS_SPRITES) {
        const SDL_Rect& clip = p.clip;
        (this->*p.sprite)->init(gameText, mRenderer,
                                {0, 0, clip.w, clip.h, 0, POINTS_SPRITE_VELY, 0, POINTS_SPRITE_ACCELY, clip, false, 0,
                                 0, 0});
    }

    // Every event of the intro and the title waits.
    for (Uint8& e : mIntroEvents) e = EVENT_WAITING;
    for (Uint8& e : mTitleEvents) e = EVENT_WAITING;

    // The intro pictures, then its texts.
    for (int m = 0; m < INTRO_TOTAL_BITMAPS; m++) {
        mIntroBitmap[m]->init(mTexture[TEXTURE_INTRO].texture, mRenderer, INTRO_BITMAPS[m]);
        mIntroBitmap[m]->setId(m);
        mIntroBitmap[m]->setIntroEvents(mIntroEvents);
    }
    for (int n = 0; n < INTRO_TOTAL_TEXTS; n++) {
        Text2* text = mIntroText[n];
        text->init(mTexture[TEXTURE_FONT_NOKIA].texture, mRenderer, TEXT_VARIABLE, INTRO_TEXT_SIZE);
        text->setId(INTRO_TEXT_FIRST_ID + n);
        text->setIntroEvents(mIntroEvents);
        text->setPosY(INTRO_TEXT_Y);
        text->setKerning(INTRO_TEXT_KERNING);
        text->setEnabled(false);
        text->setEnabledTimer(INTRO_TEXT_ENABLED_TIMER);
        text->setCaption(INTRO_TEXTS[n].caption);
        text->setWrittingSpeed(INTRO_TEXTS[n].speed);
        text->center(SCREEN_CENTER_X);
    }

    // A reset stops here; the state is the caller's to set.
    if (reset) return;

    // Start-up only: the logo first, and the first idle title starts a demo.
    mGameStatus = GAME_STATE_LOGO;
    mTitleSection = TITLE_SECTION_WORDS;
    mTitleNextGS = GAME_STATE_PLAYING;

    // The fixed key bindings.
    mKeys.up = SDL_SCANCODE_UP;
    mKeys.down = SDL_SCANCODE_DOWN;
    mKeys.left = SDL_SCANCODE_LEFT;
    mKeys.right = SDL_SCANCODE_RIGHT;
    mKeys.pause = SDL_SCANCODE_ESCAPE;
    mKeys.fireUp = SDL_SCANCODE_W;
    mKeys.fireLeft = SDL_SCANCODE_Q;
    mKeys.fireRight = SDL_SCANCODE_E;
    mKeys.accept = SDL_SCANCODE_RETURN;
    mKeys.cancel = SDL_SCANCODE_ESCAPE;
    mPauseKeyPressed = false;

    // The high score from the file, if its check word vouches for it.
    const Uint32 fileScore = mScoreDataFile[SCORE_DATA_HISCORE];
    if (fileScore != 0 && mScoreDataFile[SCORE_DATA_CHECK] == fileScore % SCORE_CHECK_MODULUS)
        mHiScore = fileScore;
    else
        mHiScore = DEFAULT_HISCORE;

    // The full-screen layers of the play field and the title tile.
    mGameBackgroundFront->init(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gameBg, mRenderer);
    mGameBackdrop->init(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gameBg, mRenderer);
    mTitleTile->init(0, 0, TITLE_TILE_SIZE, TITLE_TILE_SIZE, titleTex, mRenderer);
    mTitleTile->setSpriteClip(TITLE_TILE_SHEET_X, 0, TITLE_TILE_SIZE, TITLE_TILE_SIZE);

    // The three writers.
    mTextWhite->init(mTexture[TEXTURE_FONT_WHITE].texture, mRenderer, TEXT_FIXED, BLOCK);
    mTextBlack->init(mTexture[TEXTURE_FONT_BLACK].texture, mRenderer, TEXT_FIXED, BLOCK);
    mTextNokia->init(mTexture[TEXTURE_FONT_NOKIA].texture, mRenderer, TEXT_VARIABLE, INTRO_TEXT_SIZE);

    // The four menus, built once for the whole run.
    for (const MenuSetup& s : menuSetups()) {
        Menu* menu = this->*s.menu;
        menu->init(s.name, 0, s.y, s.background, mTexture[TEXTURE_MENU].texture, mRenderer, mTextWhite);
        for (const MenuItemSetup& item : s.items) menu->addItem(item.caption, item.paddingUp, item.paddingDown);
        menu->setDefaultActionWhenCancel(s.cancelItem);
        menu->setBackgroundColor(s.bg[0], s.bg[1], s.bg[2], s.bg[3]);
        menu->setSelectorColor(s.bar[0], s.bar[1], s.bar[2], s.bar[3]);
        menu->setSelectorTextColor(s.selected[0], s.selected[1], s.selected[2]);
        menu->centerMenu(SCREEN_CENTER_X);
        menu->centerMenuElements();
    }

    // The options menu shows the display settings just read.
    updateOptionsMenu();
}
