// SPDX-License-Identifier: MIT
// The shipped attract demo (data/demo.bin, played by tools/demo's autopilot), replayed through the
// real rules. Any change to the rules that changes play changes these numbers. When only this test
// fails, a behaviour changed that no unit test covers: write that unit test first (HACKING.md),
// then refresh the demo with `make demo` and take over the numbers it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "constants.h"
#include "game/gamedirector.h"
#include "platform/gameclock.h"
#include "play/balloon.h"
#include "play/player.h"
#include "support/director.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

// What the shipped demo gives: ticks of the run (the first one only lets the play field start),
// the final score and the balloons popped.
const int DEMO_RUN_TICKS = TOTAL_DEMO_DATA + 2;
const Uint32 DEMO_FINAL_SCORE = 10485;
const int DEMO_BALLOONS_POPPED = 66;

const std::string SHIPPED_DEMO = std::string(BREWQUAKE_SOURCE_DIR) + "/data/demo.bin";

Uint32 gNow = 0;
Uint32 testClock() {
    return gNow;
}

// The game as the executable starts it, on a scratch game folder holding the built media and the
// shipped demo, without sound or controllers, driven pass by pass through the real playing loop
// with a clock that lets every pass run one tick.
class DemoReplay : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_MEDIA();
        ASSERT_EQ(fs::file_size(SHIPPED_DEMO), uintmax_t(TOTAL_DEMO_DATA) * sizeof(GameDirector::DemoKeys));
        fs::copy_file(SHIPPED_DEMO, folder.data + "/demo.bin");
        useHeadlessDrivers();
        StartUpOptions options = testStartUp(folder);
        options.audio = false;
        options.controllers = false;
        options.clock = testClock;
        gNow = 1000;
        StartUpResult started = START_UP_MEDIA_MISSING;
        const std::string out = captureStdout([&] {
            director = GameDirector::startUp(options, &started);
            if (started == START_UP_DONE) director->loadMedia(GAME_STATE_PLAYING);
        });
        ASSERT_EQ(started, START_UP_DONE) << out;
        for (int i = 0; i < TOTAL_DEMO_DATA; i++) shipped[i] = director->mDemo.dataFile[i];
    }
    void TearDown() override {
        if (director != nullptr) {
            // Saves into the scratch folder and quits SDL.
            captureStdout([&] {
                director->unLoadMedia(GAME_STATE_PLAYING);
                delete director;
            });
        }
        setGameClock(nullptr);
    }

    void pass() {
        gNow += TICKS_SPEED + 1;
        director->runGameFrame();
    }

    // Balloons popped in the tick just run: pop() sets the time to live, the next update counts it.
    int poppedThisTick() {
        int n = 0;
        for (Balloon* b : director->mBalloon)
            n += b->isActive() && b->isPopping() && b->getTimeToLive() == BALLOON_POP_TIME_TO_LIVE;
        return n;
    }

    TempGameFolder folder;
    GameDirector* director = nullptr;
    GameDirector::DemoKeys shipped[TOTAL_DEMO_DATA];
};

bool sameRecord(const GameDirector::DemoKeys& a, const GameDirector::DemoKeys& b) {
    return a.left == b.left && a.right == b.right && a.noInput == b.noInput && a.fire == b.fire &&
           a.fireLeft == b.fireLeft && a.fireRight == b.fireRight;
}

}  // namespace

TEST_F(DemoReplay, TheShippedDemoPlaysItsWholeDataWithoutAHit) {
    // As the title screen starts the demo.
    director->setGameStatus(GAME_STATE_PLAYING);
    director->init(true);
    director->enableDemoMode();

    int ticks = 0;
    int popped = 0;
    Uint16 counterOfLastTick = 0;
    while (director->getGameStatus() == GAME_STATE_PLAYING && ticks < 2 * TOTAL_DEMO_DATA) {
        counterOfLastTick = director->mDemo.counter;
        pass();
        ticks++;
        popped += poppedThisTick();
        ASSERT_FALSE(director->checkPlayerBallonCollision() && director->mDemo.counter < TOTAL_DEMO_DATA)
            << "a balloon touches the player at record " << director->mDemo.counter;
    }
    EXPECT_EQ(director->getGameStatus(), GAME_STATE_INSTRUCTIONS);
    EXPECT_EQ(counterOfLastTick, TOTAL_DEMO_DATA) << "the demo ends on the tick after its last record";
    EXPECT_EQ(ticks, DEMO_RUN_TICKS);
    EXPECT_EQ(director->mScore, DEMO_FINAL_SCORE);
    EXPECT_EQ(popped, DEMO_BALLOONS_POPPED);
    EXPECT_TRUE(director->mPlayer->isAlive());
}

TEST_F(DemoReplay, RecordingTheSameKeysInLivePlayWritesTheShippedDemoAgain) {
    // What --record-demo does: a new game with recording on, the start banner crossing first.
    director->mDemoRecordingForced = true;
    director->setGameStatus(GAME_STATE_PLAYING);
    director->init(true);
    director->disableDemoMode();
    for (GameDirector::DemoKeys& r : director->mDemo.dataFile) r = {0, 0, 0, 0, 0, 0};

    // Live play reads the platform's key state array; without a display nothing else writes it,
    // so the test holds the keys down in it directly.
    Uint8* keys = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    int ticks = 0;
    while (director->getGameStatus() == GAME_STATE_PLAYING && ticks < 2 * TOTAL_DEMO_DATA) {
        const Uint16 c = director->mDemo.counter;
        const GameDirector::DemoKeys r = c < TOTAL_DEMO_DATA ? shipped[c] : GameDirector::DemoKeys{0, 0, 1, 0, 0, 0};
        keys[SDL_SCANCODE_LEFT] = r.left;
        keys[SDL_SCANCODE_RIGHT] = r.right;
        keys[SDL_SCANCODE_W] = r.fire;
        keys[SDL_SCANCODE_Q] = r.fireLeft;
        keys[SDL_SCANCODE_E] = r.fireRight;
        pass();
        ticks++;
        ASSERT_TRUE(director->mPlayer->isAlive()) << "killed at record " << c;
    }
    for (SDL_Scancode k : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_W, SDL_SCANCODE_Q, SDL_SCANCODE_E})
        keys[k] = 0;

    // The recorder stops the game on the tick after its last record, and the shut-down then writes
    // the records: the same ones, and the same game.
    EXPECT_EQ(director->getGameStatus(), GAME_STATE_QUIT);
    int differing = 0;
    for (int i = 0; i < TOTAL_DEMO_DATA; i++) differing += !sameRecord(director->mDemo.dataFile[i], shipped[i]);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(director->mScore, DEMO_FINAL_SCORE);
}
