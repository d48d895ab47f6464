// SPDX-License-Identifier: MIT
// Test support for the rules of play: a director started as the game starts it, in a fresh game
// with the play media loaded and the start banner already gone, driven tick by tick; the keyboard
// state array to press keys; and a read-back of the play screen drawn into the back buffer.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/gamedirector.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/player.h"
#include "support/director.h"
#include "support/headless.h"

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TempGameFolder>(true);
        realGraphics = fillMissingMedia(folder->media);
        director = startDirector(*folder);
        ASSERT_NE(director, nullptr);
        ASSERT_TRUE(game().loadMedia(GAME_STATE_PLAYING));
        playMediaLoaded = true;
        releaseAllKeys();
        srand(1);
        game().setGameStatus(GAME_STATE_PLAYING);
        game().init(true);
        game().mPlayFieldDrawOnly = false;
    }

    void TearDown() override {
        releaseAllKeys();
        if (director) {
            GameDirector* d = director;
            director = nullptr;
            // As the main loop does after every state: the play media are released, then the
            // destructor releases what stays loaded for the whole run.
            captureStdout([&] {
                if (playMediaLoaded) d->unLoadMedia(GAME_STATE_PLAYING);
                delete d;
            });
        }
        folder.reset();
    }

    // The rules need media that load, not what they show: whatever the media tool has not built
    // yet is stood in for. True when every picture is the game's own.
    static bool fillMissingMedia(const std::string& media) {
        namespace fs = std::filesystem;
        bool realGraphics = true;
        std::vector<std::string> missing;
        for (const std::string& name : mediaFileNames()) {
            if (fs::exists(media + "/" + name)) continue;
            missing.push_back(name);
            if (name.rfind("gfx/", 0) == 0) realGraphics = false;
        }
        if (missing.empty()) return true;
        const std::string stand = media + "/../placeholder";
        writePlaceholderMedia(stand);
        for (const std::string& name : missing) {
            fs::create_directories(fs::path(media + "/" + name).parent_path());
            fs::copy_file(stand + "/" + name, media + "/" + name);
        }
        return realGraphics;
    }

    GameDirector& game() { return *director; }

    std::unique_ptr<TempGameFolder> folder;
    GameDirector* director = nullptr;
    bool playMediaLoaded = false;
    bool realGraphics = false;

    // SDL hands out its own key state array; the game reads it, so pressing is writing a byte.
    static Uint8* keyboard() {
        int count = 0;
        return const_cast<Uint8*>(SDL_GetKeyboardState(&count));
    }
    static void press(SDL_Scancode key) { keyboard()[key] = 1; }
    static void release(SDL_Scancode key) { keyboard()[key] = 0; }
    static void releaseAllKeys() {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        std::memset(const_cast<Uint8*>(keys), 0, static_cast<size_t>(count));
    }

    void tick(int count = 1) {
        for (int i = 0; i < count; i++) game().updatePlayField();
    }

    // A balloon that is vulnerable at once and starts moving after its first update.
    Balloon* placeBalloon(Uint8 kind, float x, int y) {
        const Uint8 index = game().createNewBalloon(x, y, kind, BALLON_VELX_POSITIVE, 0,
                                                    game().mTexture[TEXTURE_BALLOON].texture);
        game().calculateMenaceLevel();
        return game().mBalloon[index];
    }

    // A bullet right on the balloon's centre, so the next collision test pops it.
    void shootAt(Balloon* balloon) {
        Circle* c = balloon->getCollider();
        game().createBullet(c->x - BULLET_WIDTH / 2, c->y - BULLET_HEIGHT / 2 + 3, BULLET_UP);
    }

    // The balloons on the field stay where they are and cannot hurt anybody for the whole test
    // (also one still in its creation phase, which would otherwise start moving at its end).
    void freezeBalloons() {
        for (Balloon* b : game().mBalloon) {
            if (!b->isActive()) continue;
            b->setBeingCreated(false);
            b->setStop(true);
            b->setStoppedTimer(65535);
        }
    }

    void makePlayerInvulnerable() {
        game().mPlayer->setInvulnerable(true);
        game().mPlayer->setInvulnerableTimer(60000);
    }

    int activeBalloons() {
        int n = 0;
        for (Balloon* b : game().mBalloon) n += b->isActive() ? 1 : 0;
        return n;
    }

    // The play screen as the game loop draws it: into the cleared back buffer, then read back.
    struct Screen {
        std::vector<Rgba> pixels;
        Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * SCREEN_WIDTH + x]; }
    };
    // What `paint` draws into the cleared back buffer.
    template <typename Paint>
    Screen drawn(Paint paint) {
        Screen screen;
        screen.pixels.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
        SDL_Renderer* renderer = game().mRenderer;
        SDL_SetRenderTarget(renderer, game().mBackbuffer);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        paint();
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, screen.pixels.data(),
                                       SCREEN_WIDTH * 4),
                  0)
            << SDL_GetError();
        SDL_SetRenderTarget(renderer, nullptr);
        return screen;
    }
    Screen drawPlayField() {
        return drawn([this] { game().renderPlayField(); });
    }

    // The scrolling bands move on every drawing; putting them back makes two drawings comparable.
    void rewindBands() {
        game().mScrollFastA->setPosX(0.0f);
        game().mScrollFastB->setPosX(256.0f);
        game().mScrollSlowA->setPosX(0.0f);
        game().mScrollSlowB->setPosX(256.0f);
    }
};
