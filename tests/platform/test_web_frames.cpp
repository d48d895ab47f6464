// SPDX-License-Identifier: MIT
// The web build's clock and pacing wait (gameclock_web.cpp, framepacer_web.cpp): the clock reads
// the time of the animation frame the loop was woken for (of the pacer's grid, for a paced wait), and a wait ends on the first animation
// frame that comes within 0.4 frame of its end. Under node a 1 ms timer stands in for the
// browser's animation frames. The web build only.
#include <emscripten.h>
#include <gtest/gtest.h>

#include "constants.h"
#include "platform/animationframe.h"
#include "platform/framepacer.h"
#include "platform/gameclock.h"

namespace {

void workFor(double ms) {
    const double start = emscripten_get_now();
    while (emscripten_get_now() - start < ms) {
    }
}

TEST(WebClock, ReadsTheTimeOfTheFrameTheLoopWasWokenForNotTheMoment) {
    waitForAnimationFrame();
    const Uint32 woken = systemTicks();
    // A pass that runs late: its clock still shows the frame it belongs to.
    workFor(5);
    EXPECT_EQ(systemTicks(), woken);
    EXPECT_GE(SDL_GetTicks(), woken + 5);
    waitForAnimationFrame();
    EXPECT_GE(systemTicks(), woken + 5);
}

struct WaitCase {
    const char* what;
    double askedMs;
};

TEST(WebPacingClock, AWaitYieldsAtLeastOnceAndEndsWithinFourTenthsOfAFrameOfItsEnd) {
    const PacingClock clock = systemPacingClock();
    ASSERT_NE(clock.yield, nullptr);
    const double frameMs = 1000.0 / double(FRAME_RATE_HZ);
    const WaitCase cases[] = {
        {"nothing left of the frame", 0},
        {"less than the earliness", 2},
        {"a whole frame", frameMs},
        {"three frames", 3 * frameMs},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        waitForAnimationFrame();
        const double frameBefore = lastAnimationFrameMs();
        const double before = emscripten_get_now();
        clock.sleep(Uint64(c.askedMs * double(clock.frequency) / 1000.0));
        const double slept = emscripten_get_now() - before;
        EXPECT_GT(lastAnimationFrameMs(), frameBefore) << "no animation frame was waited for";
        EXPECT_GE(slept + 0.4 * frameMs, c.askedMs);
        EXPECT_LT(slept, c.askedMs + 100.0);
    }
}

// A display faster than the game's beat gives frames closer together than a tick. Each paced
// present still moves the game's clock on by a whole frame of the pacer's grid, so that every
// present is a tick and play keeps 60 ticks a second.
TEST(WebPacingClock, FastDisplaysStillGiveATickEveryPacedPresent) {
    for (const double displayHz : {60.0, 120.0, 144.0, 165.0}) {
        SCOPED_TRACE(displayHz);
        setStandInFrameMs(1000.0 / displayHz);
        // A grid is laid after a stall, as after a state's loading.
        workFor(50);
        FramePacer pacer;
        pacer.setDisplayMayPace(false);
        Uint32 last = 0;
        for (int present = 0; present < 30; present++) {
            const Uint64 drawn = pacer.now();
            pacer.presented(drawn, drawn);
            const Uint32 ticks = systemTicks();
            // The first present lays the grid.
            if (present > 0) EXPECT_GT(ticks - last, Uint32(TICKS_SPEED)) << "present " << present;
            last = ticks;
        }
    }
    setStandInFrameMs(1000.0 / double(FRAME_RATE_HZ));
}

}  // namespace
