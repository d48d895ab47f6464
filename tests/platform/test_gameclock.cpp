// SPDX-License-Identifier: MIT
// The game clock: SDL's ticks unless a test replaces the source.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/gameclock.h"

namespace {
Uint32 gFakeNow = 0;
Uint32 fakeClock() { return gFakeNow; }
}  // namespace

TEST(GameClock, ReadsTheReplacementUntilRestored) {
    gFakeNow = 123456;
    setGameClock(fakeClock);
    EXPECT_EQ(gameTicks(), 123456u);
    gFakeNow += 16;
    EXPECT_EQ(gameTicks(), 123472u);
    setGameClock(nullptr);
    EXPECT_LT(gameTicks(), 123456u);  // SDL's own ticks: this process started moments ago
}

// Without a replacement every loop of the game reads the system's milliseconds, which move on.
TEST(GameClock, WithoutAReplacementReadsTheSystemsMilliseconds) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page's clock reads the animation frame's time (test_web_frames.cpp)";
#endif
    setGameClock(nullptr);
    const Uint32 before = gameTicks();
    SDL_Delay(30);
    const Uint32 after = gameTicks();
    EXPECT_GE(after - before, 30u);
    EXPECT_LE(SDL_GetTicks() - after, 1u);
}
