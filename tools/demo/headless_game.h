// SPDX-License-Identifier: MIT
// The real game, run without a display: a GameDirector on a scratch copy of a built game folder,
// a hidden window on whatever video driver SDL is given (the dummy one unless told otherwise),
// the software renderer, no audio device, and a clock of our own so that every pass of the
// playing loop runs exactly one logic tick. Used by the demo tools.
#pragma once

#include <string>

class GameDirector;

class HeadlessGame {
public:
    HeadlessGame() = default;
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Starts the game as the executable does, up to the media of play: loadMedia(GAME_STATE_INIT),
    // init(false), loadMedia(GAME_STATE_PLAYING). gameDir holds media/; its data/ is not touched,
    // the scratch folder gets fresh data files. With quiet, the game's own start-up and shut-down
    // report is not printed. Prints the reason and returns false when something is missing.
    bool open(const std::string& gameDir, bool quiet);

    // A new demo run as the title screen starts one: init(true), then enableDemoMode().
    void startDemoRun();

    // One pass of the playing loop (GameDirector::runGameFrame) with a tick due: the tick, then
    // the drawn frame.
    void frame();

    GameDirector* director = nullptr;

private:
    std::string mScratch;  // the scratch game folder, removed at the end
    bool mQuiet = false;
};
