// SPDX-License-Identifier: MIT
// The web build's clock and pacing wait (gameclock_web.cpp, framepacer_web.cpp): the clock reads
// the time of the animation frame the loop was woken for, and a wait ends on the first animation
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

}  // namespace
