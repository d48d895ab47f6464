// SPDX-License-Identifier: MIT
// The real game without a display, for the demo tools.
#include "headless_game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "constants.h"
#include "game/gamedirector.h"
#include "platform/gameclock.h"
#include "quiet_stdout.h"

namespace fs = std::filesystem;

namespace {

// The clock of the playing loop: moved on by one tick's length and a millisecond before every
// pass, so each pass runs one tick and the frame pacing never waits.
Uint32 gNow = 0;
Uint32 headlessClock() {
    return gNow;
}

}  // namespace

HeadlessGame::~HeadlessGame() {
    if (director != nullptr) {
        QuietStdout quiet(mQuiet);
        director->unLoadMedia(GAME_STATE_PLAYING);
        // Saves the scratch folder's data files and closes the platform.
        delete director;
    }
    setGameClock(nullptr);
    if (!mScratch.empty()) {
        std::error_code ec;
        fs::remove_all(mScratch, ec);
    }
}

bool HeadlessGame::open(const std::string& gameDir, bool quiet) {
    mQuiet = quiet;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);

    const fs::path media = fs::absolute(fs::path(gameDir) / "media");
    if (!fs::is_directory(media)) {
        fprintf(stderr, "No media folder in %s\n", gameDir.c_str());
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "brewquake-demo-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        perror("mkdtemp");
        return false;
    }
    mScratch = buf.data();
    fs::create_directories(mScratch + "/bin");
    fs::create_directories(mScratch + "/data");
    fs::create_directory_symlink(media, mScratch + "/media");

    // Video only: an audio device would bring an audio thread, and the autopilot forks.
    StartUpOptions options;
    options.executablePath = mScratch + "/bin/brewquake";
    options.audio = false;
    options.controllers = false;
    options.hiddenWindow = true;
    options.clock = headlessClock;
    // The C library's first numbers, as an unseeded rand() gives them: the demo is played and
    // replayed from the same draws, and so is the demo test.
    options.seed = 1;
    gNow = 1000;
    QuietStdout quietStart(quiet);
    StartUpResult started;
    director = GameDirector::startUp(options, &started);
    if (started != START_UP_DONE) {
        fprintf(stderr, "The game folder %s is not complete\n", gameDir.c_str());
        return false;
    }
    director->loadMedia(GAME_STATE_PLAYING);
    return true;
}

void HeadlessGame::startDemoRun() {
    director->init(true);
    director->enableDemoMode();
    director->setGameStatus(GAME_STATE_PLAYING);
}

void HeadlessGame::frame() {
    gNow += TICKS_SPEED + 1;
    director->runGameFrame();
}
