// SPDX-License-Identifier: MIT
// Start-up of a benchmark game: the game's own, on the built game folder.
#include "bench_game.h"

#include <cstdio>
#include <cstdlib>

void useBenchDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::string benchGameDir() {
    return BREWQUAKE_GAME_DIR;
}

BenchGame::BenchGame() {
    useBenchDrivers();
    QuietStdout quiet;
    StartUpOptions options;
    options.executablePath = benchGameDir() + "/bin/brewquake";
    options.seed = 1;  // the same field every run
    StartUpResult started;
    game = GameDirector::startUp(options, &started);
    switch (started) {
        case START_UP_DONE:
            break;
        case START_UP_MEDIA_MISSING:
            error = "media files missing under " + benchGameDir() + "/media";
            return;
        case START_UP_PLATFORM_FAILED:
            error = "the platform did not start";
            return;
        case START_UP_DATA_FAILED:
            error = "the start-up media did not load";
            return;
    }
    // A saved config.bin may have changed the window; the budgets are for the start-up window.
    game->mFullScreenMode = 0;
    game->mWindowSize = Uint8(VIEW_WIDTH / SCREEN_WIDTH);
    game->applyDisplaySettings();
}

BenchGame::~BenchGame() {
    QuietStdout quiet;
    delete game;
}
