// SPDX-License-Identifier: MIT
// A whole game brought up for the benchmarks as main does it, on the headless drivers: the real
// media of the built game folder, the platform, the start-up media and the game reset.
#pragma once

#include <string>

#include "game/gamedirector.h"
// QuietStdout keeps the game's start-up report out of the benchmark table.
#include "quiet_stdout.h"

// The dummy video driver with the software renderer and the dummy audio driver, chosen before
// SDL starts, whatever the environment says.
void useBenchDrivers();

// The built game folder (bin/, data/, media/).
std::string benchGameDir();

class BenchGame {
public:
    // Start-up up to the game reset, with the window at its start-up size of 768 x 576.
    BenchGame();
    // Shuts the game down through its destructor (writes the data files, closes SDL).
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Empty when the start-up worked, else what failed.
    std::string error;
    GameDirector* game = nullptr;
};
