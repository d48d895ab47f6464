// SPDX-License-Identifier: MIT
// brewquake-duskshot: the store-page picture of play at dusk, from the real game at window size 3.
//
//   brewquake-duskshot GAME_FOLDER OUT_PNG
//
// The backdrop has turned to dusk only near a hundred thousand points, more than a scripted run can
// play to. So this starts a normal game as the title's PLAY does, puts the score at the first one
// whose backdrop is all dusk, and plays on with the rules as they are: the worker walks under the
// nearest bubble and keeps shooting up, stepping away from one that comes close. The menace of that
// score keeps several large bubbles coming, and the shots split them. The first frame with ten
// bubbles or more of every size in sight, an unblinking item in the clear of them, the worker
// standing apart and nothing written over the field is read back from the 768 x 576 window and
// written as OUT_PNG. A game lost before then is played again with the next seed of rand(), which
// decides the items, so the same build always writes the same picture.
//
// Everything runs on the dummy video driver with SDL's software renderer, the window scaled by the
// game itself, on a clock that moves one tick per pass.
#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/gamedirector.h"
#include "platform/gameclock.h"
#include "play/balloon.h"
#include "play/item.h"
#include "play/player.h"
#include "quiet_stdout.h"

namespace fs = std::filesystem;

extern "C" void __real_SDL_RenderPresent(SDL_Renderer* renderer);

namespace {

// The first score at which the morning backdrop has faded out entirely.
const Uint32 DUSK_SCORE = 255 * BACKGROUND_FADE_SCORE_STEP;
// What the picture must show: this many bubbles, of every size.
const int BUBBLES_WANTED = 10;
const size_t SIZES_WANTED = BALLOON_4 - BALLOON_1 + 1;
// Pixels of room below which the worker steps away from a bubble, and the horizontal distance to
// a target bubble within which the worker stands and shoots.
const double ROOM_NEEDED = 30.0;
const int CLOSE_ENOUGH = 6;
// Ticks of one attempt (the banner, the stage announcement and a while of play), and attempts.
const int TICKS_PER_GAME = 4000;
const unsigned SEEDS = 40;

GameDirector* gGame = nullptr;
Uint32 gNow = 1000;
std::string gOut;
bool gWritten = false;

Uint32 toolClock() {
    return gNow;
}

Uint8* keyboard() {
    return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
}

bool dangerous(Balloon* b) {
    return b->isActive() && !b->isStopped() && !b->isInvulnerable();
}

// Pixels between the worker's collider and the bubble's; negative when they overlap.
double room(Balloon* b) {
    Circle* p = gGame->mPlayer->getCollider();
    Circle* c = b->getCollider();
    return SDL_sqrt(distanceSquared(p->x, p->y, c->x, c->y)) - (p->r + c->r);
}

int centreOf(Balloon* b) {
    return b->getPosX() + b->getWidth() / 2;
}

// The keys for the next tick: left or right or neither, and the up shot always held.
void steer() {
    Player* player = gGame->mPlayer;
    const int x = player->getPosX() + player->getWidth() / 2;
    Balloon* threat = nullptr;
    Balloon* target = nullptr;
    for (Balloon* b : gGame->mBalloon) {
        if (dangerous(b) && room(b) < ROOM_NEEDED && (threat == nullptr || room(b) < room(threat))) threat = b;
        if (b->isActive() && !b->isPopping() && !b->isBeingCreated() &&
            (target == nullptr || abs(centreOf(b) - x) < abs(centreOf(target) - x)))
            target = b;
    }
    int walk = 0;
    if (threat != nullptr) {
        // Away from it, unless the wall is that way: then under it and out the other side.
        walk = centreOf(threat) > x ? -1 : 1;
        const bool walled = walk < 0 ? player->getPosX() <= int(PLAY_AREA_LEFT) + player->getWidth()
                                     : player->getPosX() + 2 * player->getWidth() >= int(PLAY_AREA_RIGHT);
        if (walled) walk = -walk;
    } else if (target != nullptr && abs(centreOf(target) - x) > CLOSE_ENOUGH) {
        walk = centreOf(target) > x ? 1 : -1;
    }
    keyboard()[SDL_SCANCODE_LEFT] = walk < 0;
    keyboard()[SDL_SCANCODE_RIGHT] = walk > 0;
    keyboard()[SDL_SCANCODE_W] = 1;
}

SDL_Rect boxOf(Balloon* b) {
    return {b->getPosX(), b->getPosY(), b->getWidth(), b->getHeight()};
}

// True when the frame about to be presented is the picture: dusk play under way, the bubbles wanted
// in sight, an unblinking item in the clear of them, the worker standing apart from every bubble
// (which also keeps out the screen shake of a death), and no message, time stop or explosion.
bool pictureReady() {
    GameDirector* d = gGame;
    if (d->mGameStatus != GAME_STATE_PLAYING || d->mPlayFieldDrawOnly || d->mScore < DUSK_SCORE) return false;
    Player* p = d->mPlayer;
    if (!p->isAlive() || p->isInvulnerable()) return false;
    if (d->mStageCounter != 0 || d->mTimeStopped || d->mExplosionTime) return false;
    const SDL_Rect worker = {p->getPosX(), p->getPosY(), p->getWidth(), p->getHeight()};
    std::vector<SDL_Rect> shown;
    std::set<Uint8> sizes;
    for (Balloon* b : d->mBalloon) {
        if (!b->isActive() || b->isPopping() || !b->isVisible()) continue;
        const SDL_Rect box = boxOf(b);
        if (SDL_HasIntersection(&box, &worker)) return false;
        shown.push_back(box);
        sizes.insert(b->getKind());
    }
    if (int(shown.size()) < BUBBLES_WANTED || sizes.size() < SIZES_WANTED) return false;
    for (Item* i : d->mItem) {
        if (!i->isEnabled() || i->getTimeToLive() <= ITEM_BLINK_FROM) continue;
        const SDL_Rect box = {int(i->getPosX()), int(i->getPosY()), i->getWidth(), i->getHeight()};
        bool clear = !SDL_HasIntersection(&box, &worker);
        for (const SDL_Rect& b : shown) clear = clear && !SDL_HasIntersection(&box, &b);
        if (clear) return true;
    }
    return false;
}

bool writeWindow(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<Uint8> rgb(size_t(w) * size_t(h) * 3);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
        fprintf(stderr, "brewquake-duskshot: the window cannot be read back: %s\n", SDL_GetError());
        return false;
    }
    if (stbi_write_png(gOut.c_str(), w, h, 3, rgb.data(), w * 3) == 0) {
        fprintf(stderr, "brewquake-duskshot: cannot write %s\n", gOut.c_str());
        return false;
    }
    return true;
}

// One game from its reset, as long as it lasts or until the picture is written.
void playOneGame(unsigned seed, Uint32 hiScore) {
    srand(seed);
    gGame->init(true);
    gGame->disableDemoMode();
    gGame->setGameStatus(GAME_STATE_PLAYING);
    gGame->setHiScore(hiScore);
    gGame->mPlayer->setScore(int(DUSK_SCORE));
    gGame->setScore(DUSK_SCORE);
    for (int tick = 0; tick < TICKS_PER_GAME && !gWritten; tick++) {
        if (gGame->mGameStatus != GAME_STATE_PLAYING || !gGame->mPlayer->isAlive()) return;
        steer();
        gNow += TICKS_SPEED + 1;
        gGame->runGameFrame();
    }
}

}  // namespace

// Every present of the game's code comes here first (linked with --wrap=SDL_RenderPresent).
extern "C" void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    if (!gWritten && gGame != nullptr && SDL_GetRenderTarget(renderer) == nullptr && pictureReady())
        gWritten = writeWindow(renderer);
    __real_SDL_RenderPresent(renderer);
}

int main(int argc, char* argv[]) {
    if (argc != 3) {
        fprintf(stderr, "usage: brewquake-duskshot GAME_FOLDER OUT_PNG\n");
        return 2;
    }
    gOut = argv[2];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // A scratch game folder with the given media and fresh data files: a new config.bin opens the
    // window at size 3.
    std::error_code ec;
    const fs::path media = fs::absolute(fs::path(argv[1]) / "media", ec);
    if (!fs::is_directory(media)) {
        fprintf(stderr, "brewquake-duskshot: no media folder in %s\n", argv[1]);
        return 1;
    }
    const fs::path scratch = fs::temp_directory_path() / ("brewquake-duskshot-" + std::to_string(getpid()));
    fs::create_directories(scratch / "bin", ec);
    fs::create_directories(scratch / "data", ec);
    fs::create_directory_symlink(media, scratch / "media", ec);

    StartUpOptions options;
    options.executablePath = (scratch / "bin" / "brewquake").string();
    options.clock = toolClock;
    bool ok = false;
    {
        QuietStdout quiet;
        StartUpResult started;
        gGame = GameDirector::startUp(options, &started);
        ok = started == START_UP_DONE && gGame->loadMedia(GAME_STATE_PLAYING);
    }
    if (!ok) {
        fprintf(stderr, "brewquake-duskshot: the game did not start from %s\n", argv[1]);
    } else {
        const Uint32 hiScore = gGame->mHiScore;
        // Game n is played with seed n. A window close (SDL makes one of SIGTERM and Ctrl-C) ends
        // the run, not only the game.
        unsigned games = 0;
        while (games < SEEDS && !gWritten && gGame->mGameStatus != GAME_STATE_QUIT) playOneGame(++games, hiScore);
        if (gWritten)
            fprintf(stderr, "brewquake-duskshot: %s from the game of seed %u, at %u points\n", gOut.c_str(), games,
                    unsigned(gGame->mScore));
        else
            fprintf(stderr, "brewquake-duskshot: no picture after %u games\n", games);
        QuietStdout quiet;
        gGame->unLoadMedia(GAME_STATE_PLAYING);
        delete gGame;
    }
    gGame = nullptr;
    setGameClock(nullptr);
    fs::remove_all(scratch, ec);
    return gWritten ? 0 : 1;
}
