// SPDX-License-Identifier: MIT
// The 60 Hz beat on a counter of the test's own: presents keep to a grid of exactly 1/60 s over
// minutes of frames, late wake-ups and slow presents do not add up, a stall starts a new grid,
// and a display's vertical sync is never waited on top of.
#include <gtest/gtest.h>

#include <vector>

#include "constants.h"
#include "platform/framepacer.h"
#ifndef _WIN32
#include "support/millisecondsignals.h"
#endif

namespace {

// A machine whose counter only moves when the test says so: by the drawing, by the present and
// by the pacer's sleep (plus a late wake-up, as a busy machine gives).
Uint64 gNow = 0;
Uint64 gOversleep = 0;
std::vector<Uint64> gSleeps;
Uint64 fakeNow() { return gNow; }
void fakeSleep(Uint64 counts) {
    gSleeps.push_back(counts);
    gNow += counts + gOversleep;
}
int gYields = 0;
void fakeYield() { gYields++; }

class Pacer : public ::testing::TestWithParam<Uint64> {
protected:
    void SetUp() override {
        gNow = 5 * GetParam();  // the counter does not start at 0
        gOversleep = 0;
        gSleeps.clear();
    }
    Uint64 ms(double milliseconds) const { return Uint64(milliseconds * double(GetParam()) / 1000.0); }
    // One pass of a state loop: draw, then present for `present` counts.
    void frame(FramePacer& pacer, Uint64 draw, Uint64 present) {
        gNow += draw;
        const Uint64 before = gNow;
        gNow += present;
        pacer.presented(before, gNow);
    }
    FramePacer software() {
        FramePacer pacer(PacingClock{fakeNow, GetParam(), fakeSleep});
        pacer.setDisplayMayPace(false);
        return pacer;
    }
};

TEST_P(Pacer, TenMinutesOfFramesEndOnTheGridWhateverTheDrawingAndTheWakeUps) {
    // Uneven drawing, a present of SDL's software renderer that takes a few milliseconds into the
    // X server, and every sleep waking 0.3 ms late.
    FramePacer pacer = software();
    gOversleep = ms(0.3);
    frame(pacer, ms(5), ms(1));
    const Uint64 start = gNow;
    const int frames = 60 * 600;
    for (int i = 0; i < frames; i++) frame(pacer, ms(2 + i % 5), ms(i % 3 == 0 ? 4 : 0.5));
    // The last sleep ended on frame 36000 of the grid, 0.3 ms late; the drawing and present since
    // are the only other time.
    const Uint64 last = start + Uint64(frames) * GetParam() / FRAME_RATE_HZ + gOversleep;
    EXPECT_EQ(gSleeps.size(), size_t(frames));
    EXPECT_LE(gNow - last, ms(2 + (frames - 1) % 5) + ms(4) + 1);
    EXPECT_GE(gNow, last);
}

TEST_P(Pacer, AFrameThatRanLateIsNotWaitedForAndTheNextKeepsTheGrid) {
    FramePacer pacer = software();
    frame(pacer, 0, 0);
    const Uint64 start = gNow;
    frame(pacer, ms(20), 0);  // 3.3 ms past its frame, less than a whole frame
    EXPECT_TRUE(gSleeps.empty());
    frame(pacer, ms(1), 0);
    ASSERT_EQ(gSleeps.size(), 1u);
    EXPECT_EQ(gNow, start + 2 * GetParam() / FRAME_RATE_HZ);
}

TEST_P(Pacer, AStallStartsANewGridInsteadOfHurrying) {
    // A state loading its media: 200 ms without a present. The frames after it are whole frames
    // again, not a burst of presents to make up the lost ones.
    FramePacer pacer = software();
    frame(pacer, 0, 0);
    frame(pacer, ms(200), 0);
    EXPECT_TRUE(gSleeps.empty());
    const Uint64 restart = gNow;
    for (int i = 0; i < 3; i++) frame(pacer, ms(1), 0);
    ASSERT_EQ(gSleeps.size(), 3u);
    EXPECT_EQ(gNow, restart + 3 * GetParam() / FRAME_RATE_HZ);
}

struct DisplayCase {
    const char* what;
    bool mayPace;
    double presentMs;
    bool waits;
};

TEST_P(Pacer, OnlyADisplayThatHoldsThePresentGivesTheBeat) {
    const DisplayCase cases[] = {
        {"vertical sync of a 60 Hz display", true, 15.0, false},
        {"vertical sync of a 144 Hz display", true, 6.0, false},
        {"an accelerated renderer without vertical sync", true, 0.2, true},
        {"the software renderer's slow present into an X server", false, 5.0, true},
        // The edge of a held present, FRAME_PACING_MIN_MS, on each counter.
        {"a present just short of a held one", true, double(FRAME_PACING_MIN_MS) - 0.001, true},
        {"a present exactly as long as a held one", true, double(FRAME_PACING_MIN_MS), false},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSleeps.clear();
        FramePacer pacer(PacingClock{fakeNow, GetParam(), fakeSleep});
        pacer.setDisplayMayPace(c.mayPace);
        const Uint64 start = gNow;
        for (int i = 0; i < 11; i++) frame(pacer, ms(1), ms(c.presentMs));
        EXPECT_EQ(!gSleeps.empty(), c.waits);
        if (c.waits) {
            EXPECT_EQ(gSleeps.size(), 10u);
            EXPECT_EQ(gNow, start + ms(1) + ms(c.presentMs) + 10 * GetParam() / FRAME_RATE_HZ);
        }
    }
}

struct HandBackCase {
    const char* what;
    bool mayPace;
    double drawMs;
    double presentMs;
    int yields;  // of the five presents, those not slept after
};

TEST_P(Pacer, EveryPresentGivesTheSystemBackOnceWhereTheClockYields) {
    // In a browser page a loop that neither sleeps nor yields shows nothing and reads no key: each
    // present is followed by exactly one of the two, and a wait is never doubled by a yield.
    const HandBackCase cases[] = {
        {"on time: only the first present, which lays the grid, is not slept after", false, 1.0, 0.5, 1},
        {"every frame drawn late, by less than a frame", false, 20.0, 0.0, 5},
        {"every frame a stall", false, 200.0, 0.0, 5},
        {"held by a display's vertical sync", true, 1.0, 15.0, 5},
    };
    for (const HandBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSleeps.clear();
        gYields = 0;
        FramePacer pacer(PacingClock{fakeNow, GetParam(), fakeSleep, fakeYield});
        pacer.setDisplayMayPace(c.mayPace);
        for (int i = 0; i < 5; i++) frame(pacer, ms(c.drawMs), ms(c.presentMs));
        EXPECT_EQ(gYields, c.yields);
        EXPECT_EQ(int(gSleeps.size()) + gYields, 5);
    }
}

TEST_P(Pacer, AfterTheDisplayStopsPacingTheFirstFastPresentStartsAGridWithoutWaiting) {
    // A window moved from a synced display to one that is not: no wait measured from a present of
    // long ago.
    FramePacer pacer(PacingClock{fakeNow, GetParam(), fakeSleep});
    for (int i = 0; i < 3; i++) frame(pacer, ms(1), ms(15));
    frame(pacer, ms(1), ms(0.1));
    EXPECT_TRUE(gSleeps.empty());
    frame(pacer, ms(1), ms(0.1));
    ASSERT_EQ(gSleeps.size(), 1u);
}

TEST_P(Pacer, AHeldPresentInTheMiddleOfAGridDropsIt) {
    // A window dragged onto a synced display for a frame and back: the fast present after the
    // held one is not made to wait for a frame of the grid laid before.
    FramePacer pacer(PacingClock{fakeNow, GetParam(), fakeSleep});
    for (int i = 0; i < 4; i++) frame(pacer, ms(1), ms(0.2));
    ASSERT_EQ(gSleeps.size(), 3u);
    frame(pacer, ms(1), ms(10));
    frame(pacer, ms(1), ms(0.2));
    EXPECT_EQ(gSleeps.size(), 3u);
    frame(pacer, ms(1), ms(0.2));
    EXPECT_EQ(gSleeps.size(), 4u) << "the present after it lays the new grid";
}

TEST_P(Pacer, OnlyAPresentMoreThanAWholeFrameLateStartsANewGrid) {
    // How late the first frame of a grid ends, in counts past its due time; the next frame is
    // drawn in 1 ms. On the old grid it is already due (no wait); a new grid counted from the late
    // present waits for a whole frame after it.
    const Uint64 frameCounts = GetParam() / FRAME_RATE_HZ;
    const struct {
        const char* what;
        Uint64 late;
        bool newGrid;
    } cases[] = {
        {"exactly a whole frame late", frameCounts, false},
        {"a count more than a whole frame late", frameCounts + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gSleeps.clear();
        FramePacer pacer = software();
        frame(pacer, 0, 0);
        const Uint64 start = gNow;
        const Uint64 late = start + frameCounts + c.late;
        gNow = late;
        pacer.presented(late, late);
        EXPECT_TRUE(gSleeps.empty());
        frame(pacer, ms(1), 0);
        if (c.newGrid) {
            ASSERT_EQ(gSleeps.size(), 1u);
            EXPECT_EQ(gNow, late + frameCounts);
        } else {
            EXPECT_TRUE(gSleeps.empty());
        }
    }
}

// SDL's counter on Linux (nanoseconds), an ARM board's 19.2 MHz timer, and a rate that 60 does
// not divide (the PC's 3.579545 MHz ACPI timer), where one frame is not a whole count.
INSTANTIATE_TEST_SUITE_P(Counters, Pacer, ::testing::Values(Uint64(1000000000), Uint64(19200000), Uint64(3579545)));

TEST(SystemPacingClock, SleepsAboutTheTimeAsked) {
    const PacingClock clock = systemPacingClock();
    ASSERT_GT(clock.frequency, 0u);
    const Uint64 before = clock.now();
    clock.sleep(clock.frequency / 200);  // 5 ms
    const Uint64 slept = clock.now() - before;
    EXPECT_GE(slept, clock.frequency / 200);
    EXPECT_LT(slept, clock.frequency / 2);  // a loaded machine wakes late, not half a second late
}

#ifndef _WIN32
// A handled signal cuts a sleep short (every one the game handles: a close request is only noted,
// and the frame goes on); the rest of the sleep is slept all the same. An interval timer
// interrupts it every millisecond here.
TEST(SystemPacingClock, SleepsTheWholeTimeThroughSignals) {
    const PacingClock clock = systemPacingClock();
    Uint64 slept = 0;
    int interruptions = 0;
    {
        MillisecondSignals signals;
        ASSERT_TRUE(signals.running());
        const Uint64 start = clock.now();
        clock.sleep(clock.frequency / 50);  // 20 ms
        slept = clock.now() - start;
        interruptions = signals.interruptions();
    }
    ASSERT_GT(interruptions, 0) << "no signal came during the sleep";
    EXPECT_GE(slept, clock.frequency / 50);
}
#endif  // Windows' timer wait knows no signals

}  // namespace
