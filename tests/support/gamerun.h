// SPDX-License-Identifier: MIT
// The built game executable run on a test's game folder as a player starts it (argv[0] names
// the folder's bin/), in the test's environment with some changes, its standard output and error
// collected; killed when it outlives its time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/headless.h"

struct GameRunOptions {
    std::vector<std::pair<std::string, std::string>> set;  // variables added to the environment
    std::vector<std::string> unset;                         // and taken out of it
    // Asks the game to close (SIGTERM, a close request of the system) as soon as start-up
    // has read config.bin, the last data file it reads, as a player closes the window.
    bool closeAfterStartUp = false;
    int seconds = 30;
};

struct GameRun {
    bool started = false;  // start-up read config.bin (watched only with closeAfterStartUp)
    bool exited = false;   // the game ended by itself within its time
    int status = -1;       // its exit status then
    // Everything it wrote. Seen only at its end: a pipe is not a terminal, so the game's lines
    // wait in its buffer.
    std::string output;
};

GameRun runGame(const TempGameFolder& folder, const GameRunOptions& options);
