// SPDX-License-Identifier: MIT
// The game clock: SDL's ticks unless a test replaces the source.
#include <gtest/gtest.h>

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
