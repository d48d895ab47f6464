// SPDX-License-Identifier: MIT
// Shared test support for everything that runs through the real GameDirector: a fixture that
// starts the director the way the game does (in a temporary game folder with the built media),
// and helpers to capture what the game writes to standard output.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/gamedirector.h"
#include "support/headless.h"

// Runs `body` and returns everything it wrote to standard output (printf and puts included).
std::string captureStdout(const std::function<void()>& body);


// Fills `mediaDir` with stand-in media that load: every image a 256 x 256 PNG of one colour
// (the colour given, opaque), every sound a short silent WAV, every track a file the Ogg decoder
// rejects (the mixer then holds an empty track). For tests of loading, not of what is shown.
void writePlaceholderMedia(const std::string& mediaDir, Uint8 r = 10, Uint8 g = 200, Uint8 b = 30);

// How the tests start the game on `folder`: the executable's place in it, a hidden window, and
// rand() seeded with 1 so that a test that draws starts from the same numbers every run.
StartUpOptions testStartUp(const TempGameFolder& folder);

// The game's start-up (GameDirector::startUp) up to the first state, on `folder`. Fails the
// current test (and returns null) when no game could start: a missing medium, or a platform that
// did not come up. A data file that can be neither read nor created leaves the director as the
// game leaves it. `output`, when given, receives what start-up wrote.
GameDirector* startDirector(const TempGameFolder& folder, std::string* output = nullptr);

// A director started as the game starts it, in a fresh game folder that holds a copy of the
// built media and an empty data/. Skipped while the media are not built. TearDown deletes the
// director, which saves the data files into the folder and closes SDL.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Deletes the director (saving the data files) and returns what shut-down wrote.
    std::string shutDown();
    // Shuts down and starts a new director on the same folder.
    void restart(std::string* output = nullptr);

    std::unique_ptr<TempGameFolder> folder;
    GameDirector* director = nullptr;
};

// The skip message of every test that needs the built media.
#define SKIP_WITHOUT_MEDIA()                                                                 \
    do {                                                                                     \
        if (!builtMediaComplete())                                                           \
            GTEST_SKIP() << "the game's media are not built yet (" << builtGameDir() << "/media)"; \
    } while (0)
