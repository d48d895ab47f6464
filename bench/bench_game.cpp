// SPDX-License-Identifier: MIT
// Start-up of a benchmark game, following main's order of steps.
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
    // The same field every run.
    srand(1);
    QuietStdout quiet;
    game = new GameDirector();
    game->setExecutablePath(benchGameDir() + "/bin/brewquake");
    game->setFileList();
    if (!game->checkFileList()) {
        error = "media files missing under " + benchGameDir() + "/media";
        return;
    }
    if (!game->initSDL()) {
        error = "the platform did not start";
        return;
    }
    if (!game->loadMedia(GAME_STATE_INIT)) {
        error = "the start-up media did not load";
        return;
    }
    // A saved config.bin may have changed the window; the budgets are for the start-up window.
    game->mFullScreenMode = 0;
    game->mWindowSize = Uint8(VIEW_WIDTH / SCREEN_WIDTH);
    game->applyDisplaySettings();
    game->init(false);
}

BenchGame::~BenchGame() {
    QuietStdout quiet;
    delete game;
}
