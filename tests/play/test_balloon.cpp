// SPDX-License-Identifier: MIT
// Balloon: kinds and sheet frames, the physics step with its truncation, floor bounce and speed
// cap, the creation phase, waiting, popping and erasing.
#include <gtest/gtest.h>

#include <ostream>

#include <set>

#include "play/balloon.h"
#include "support/sheet.h"

namespace {

// A balloon past its creation phase (counter 0: one update), moving from (x, y).
void startMoving(Balloon& b, float x, int y, Uint8 kind, float velx, LTexture* texture = nullptr,
                 SDL_Renderer* renderer = nullptr) {
    // The velocity must come through init, but a caller that wants a vertical speed has to set it
    // after this helper, because init starts it at 0. The ASSERT checks below only leave this
    // helper, not the test that called it.
    b.init(x, y, kind, velx, 0, texture, renderer);
    b.update();
    ASSERT_FALSE(b.isBeingCreated());
    ASSERT_FALSE(b.isStopped());
}

// One expected row per kind. The size is both width and height, and the radius is half of it
// rounded down: 13 gives 6, 37 gives 18.
struct KindCase {
    Uint8 kind;
    int size;
    Uint16 score;
    Uint8 menace;
    Uint8 radius;
};
// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. The cast matters: a Uint8 would be printed as a character, not a number.
void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind" << int(c.kind); }

class BalloonKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(BalloonKinds, InitSetsTheKindsValuesAndTheCreationPhase) {
    const KindCase c = GetParam();
    Balloon b;
    b.init(100.0f, 50, c.kind, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    // Only NO_KIND leaves the slot free. Kind 9 has no size, score or menace, yet it still counts
    // as active.
    EXPECT_EQ(b.isActive(), c.kind != NO_KIND);
    EXPECT_EQ(b.getKind(), c.kind);
    EXPECT_EQ(b.getWidth(), c.size);
    EXPECT_EQ(b.getHeight(), c.size);
    EXPECT_EQ(b.getScore(), c.score);
    EXPECT_EQ(b.getMenace(), c.menace);
    EXPECT_EQ(b.getCollider()->r, c.radius);
    // The collider holds the centre, not the corner: for the 13-pixel kind, 100 + 6 = 106.
    EXPECT_EQ(b.getCollider()->x, 100 + c.radius);
    EXPECT_EQ(b.getCollider()->y, 50 + c.radius);
    EXPECT_TRUE(b.isStopped());
    EXPECT_TRUE(b.isBeingCreated());
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(b.isInvulnerable());
    EXPECT_FALSE(b.isPopping());
    EXPECT_EQ(b.getVelY(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, BalloonKinds,
                         ::testing::Values(KindCase{BALLOON_1, 8, 50, 1, 4}, KindCase{BALLOON_2, 13, 100, 2, 6},
                                           KindCase{BALLOON_3, 21, 200, 4, 10}, KindCase{BALLOON_4, 37, 400, 8, 18},
                                           KindCase{NO_KIND, 0, 0, 0, 0}, KindCase{9, 0, 0, 0, 0}));

// ---- Physics ---------------------------------------------------------------------------------

TEST(Balloon, StartingBalloonHoversTenUpdatesWhileItsSpeedTruncatesToZero) {
    Balloon b;
    b.init(0.0f, 8, BALLOON_4, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    b.allignTo(128);
    // Column 128 less half the width, 37 / 2 = 18, puts the left edge at 110.
    EXPECT_EQ(b.getPosX(), 110);
    b.update();  // leaves the creation phase without moving
    EXPECT_EQ(b.getPosX(), 110);
    EXPECT_EQ(b.getPosY(), 8);
    // An update moves by the current speed and adds gravity afterwards. Update 1 therefore moves
    // at 0 and update 10 at about 0.9, both cut to no pixels; the speed reaches 1 only for update
    // 11.
    for (int i = 1; i <= 10; ++i) {
        b.update();
        EXPECT_EQ(b.getPosY(), 8) << "update " << i;
    }
    EXPECT_EQ(b.getPosX(), 116);  // drifting all along: 110 + 10 x 0.7 is 116.99997 in single precision
    b.update();  // ten steps of 0.1 make 1.0000001 in single precision
    EXPECT_EQ(b.getPosY(), 9);
}

// State just before and just after a single update. The speeds are compared exactly, so the
// expected values are written as the same single-precision sums the step makes, such as 3.95f +
// 0.1f, and not as rounded decimals.
struct StepCase {
    const char* what;
    Uint8 kind;
    int y;
    float velY;
    int yAfter;
    float velYAfter;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class BalloonStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(BalloonStep, OneUpdate) {
    const StepCase c = GetParam();
    Balloon b;
    // The horizontal speed is 0 so that no wall takes part, and the vertical speed is set after
    // the creation phase so that exactly one update uses it.
    startMoving(b, 100.0f, c.y, c.kind, 0.0f);
    b.setVelY(c.velY);
    b.update();
    EXPECT_EQ(b.getPosY(), c.yAfter) << c.what;
    EXPECT_EQ(b.getVelY(), c.velYAfter) << c.what;
}

// The floor is at row 160: from 120 a step of 3 brings the bottom to 123 + 37 = 160, which is
// still allowed. The smallest balloon at 150 would reach 153 + 8 = 161, so it stays at 150, two
// pixels above the floor. The cap looks at the speed before gravity: 4.1 moves 4 rows and ends at
// 3.0, while 3.95 passes and may end at 4.05.
INSTANTIATE_TEST_SUITE_P(
    Table, BalloonStep,
    ::testing::Values(
        // The bottom would reach 163: undone, so it rests exactly on the floor, sent up at 5.0 less gravity.
        StepCase{"floor", BALLOON_4, 123, 3.4f, 123, -5.0f + 0.1f},
        StepCase{"floor, smallest", BALLOON_1, 150, 3.5f, 150, -3.0f + 0.09f},
        StepCase{"just onto the floor", BALLOON_4, 120, 3.4f, 123, 3.5f},
        StepCase{"capped", BALLOON_4, 20, 4.1f, 24, 3.0f},
        StepCase{"not capped yet", BALLOON_4, 20, 3.95f, 23, 3.95f + 0.1f},
        StepCase{"upward speeds are not capped", BALLOON_4, 100, -4.9f, 96, -4.9f + 0.1f},
        // The top would pass row 0: undone and reversed, then gravity as usual.
        StepCase{"ceiling", BALLOON_2, 2, -3.5f, 2, 3.5f + 0.1f}));

TEST(Balloon, FloorBounceSpeedsStayOnTheirIntegerSteps) {
    // Truncation goes towards zero, also upwards. After the bounce the speed is -4.9 and the
    // balloon climbs 4 rows, 123 to 119; rounding down would climb 5 and give 118.
    Balloon b;
    startMoving(b, 100.0f, 123, BALLOON_4, 0.0f);
    b.setVelY(3.4f);
    const int rows[] = {123, 119, 115};  // -4.9 and -4.8 both truncate to -4
    for (int row : rows) {
        b.update();
        EXPECT_EQ(b.getPosY(), row);
    }
}

// The rise is in pixels from the bounce row to the highest row reached. The periods are the
// accepted numbers of updates between two bounces, a set because they can differ by one.
struct BounceCase {
    Uint8 kind;
    int rise;
    std::set<int> periods;
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << "kind" << int(c.kind); }

class BalloonBounce : public ::testing::TestWithParam<BounceCase> {};

// Left alone a balloon rises the same height after every floor bounce, whatever it fell from.
TEST_P(BalloonBounce, SameHeightAndPeriodFromAnyDrop) {
    const BounceCase c = GetParam();
    // Different drop heights give different speeds at the first landing, which must leave no trace
    // in the later bounces.
    for (int startY : {0, 17, 40}) {
        Balloon b;
        startMoving(b, 60.0f, startY, c.kind, BALLON_VELX_POSITIVE);
        int bounces = 0;
        int lastBounce = -1;
        int bounceRow = 0;
        int top = 1000;
        for (int t = 0; t < 3000; ++t) {
            const float before = b.getVelY();
            b.update();
            // Only the floor turns a downward speed into an upward one within an update. Gravity
            // at the top of the arc and the ceiling both change the sign the other way, so neither
            // is counted.
            if (before > 0.0f && b.getVelY() < 0.0f) {
                // The first bounce ends the initial drop, whose length depends on the start row,
                // so measuring begins with the second.
                if (bounces > 0) {
                    EXPECT_EQ(bounceRow - top, c.rise) << "from " << startY << ", bounce " << bounces;
                    EXPECT_EQ(c.periods.count(t - lastBounce), 1u)
                        << "period " << t - lastBounce << " from " << startY;
                }
                ++bounces;
                lastBounce = t;
                bounceRow = b.getPosY();
                // The search for the peak restarts at the bounce row, or the top of the previous
                // arc would be carried into this one.
                top = b.getPosY();
            }
            // Rows grow downwards, so the smallest row is the highest point.
            top = std::min(top, b.getPosY());
        }
        // Guards against a loop that checked nothing: with periods of at most 104 updates, 3000
        // updates leave room for more than 20 bounces.
        EXPECT_GT(bounces, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalloonBounce,
                         ::testing::Values(BounceCase{BALLOON_1, 33, {67, 68}}, BounceCase{BALLOON_2, 60, {81}},
                                           BounceCase{BALLOON_3, 80, {92, 93}},
                                           BounceCase{BALLOON_4, 100, {103, 104}}));

// The start position keeps its fraction, while the two expected positions are what getPosX
// returns, cut to whole pixels.
struct WallCase {
    Uint8 kind;
    float x;
    float velx;
    int xAfterBounce;
    int xAfterNext;
};
void PrintTo(const WallCase& c, std::ostream* os) { *os << "kind" << int(c.kind) << "_x" << c.x << "_velx" << c.velx; }

class BalloonWall : public ::testing::TestWithParam<WallCase> {};

// The second update is what proves the reversal, since the first only shows that the balloon did
// not advance. From 0.5 a step of -0.7 would reach -0.2: it is taken back to 0.5, and the next
// step gives 1.2, read as 1.
TEST_P(BalloonWall, ContactTakesTheStepBackAndReverses) {
    const WallCase c = GetParam();
    Balloon b;
    startMoving(b, c.x, 60, c.kind, c.velx);
    b.update();
    EXPECT_EQ(b.getPosX(), c.xAfterBounce);
    b.update();
    EXPECT_EQ(b.getPosX(), c.xAfterNext);
}

// The right wall is at column 256. The third row fails at once, as 219.2 + 37 is past it. The last
// row first moves freely to 218.7, with its right edge at 255.7, and only its second step is taken
// back, so it reads 218 twice.
INSTANTIATE_TEST_SUITE_P(Table, BalloonWall,
                         ::testing::Values(WallCase{BALLOON_1, 0.5f, BALLON_VELX_NEGATIVE, 0, 1},         // 0.5, 1.2
                                           WallCase{BALLOON_1, 248.0f, BALLON_VELX_POSITIVE, 248, 247},   // 247.3
                                           WallCase{BALLOON_4, 218.5f, BALLON_VELX_POSITIVE, 218, 217},   // 217.8
                                           WallCase{BALLOON_4, 218.0f, BALLON_VELX_POSITIVE, 218, 218}));  // 218.7, then 219.4 is out

// The column is where the balloon's centre should go; x is the left edge expected after the walls
// have had their say.
struct AlignCase {
    Uint8 kind;
    int column;
    int x;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << "kind" << int(c.kind) << "_column" << c.column; }

class BalloonAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(BalloonAlign, CentresInsideTheWalls) {
    const AlignCase c = GetParam();
    Balloon b;
    b.init(50.0f, 30, c.kind, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    b.allignTo(c.column);
    EXPECT_EQ(b.getPosX(), c.x);
    EXPECT_EQ(b.getPosY(), 30);
    // The collider has to follow the move, or hits would be tested at the place given to init.
    EXPECT_EQ(b.getCollider()->x, c.x + b.getWidth() / 2);
}

// Touching a wall exactly is accepted: the small balloon at column 4 gets x 0, and at 252 gets
// 248, ending at 256. One pixel further and it is put one pixel inside instead: column 3 would
// give -1 and becomes 1, column 253 would give 249 and becomes 247.
INSTANTIATE_TEST_SUITE_P(Table, BalloonAlign,
                         ::testing::Values(AlignCase{BALLOON_4, 128, 110}, AlignCase{BALLOON_4, 0, 1},
                                           AlignCase{BALLOON_4, 256, 218}, AlignCase{BALLOON_1, 4, 0},
                                           AlignCase{BALLOON_1, 3, 1}, AlignCase{BALLOON_1, 252, 248},
                                           AlignCase{BALLOON_1, 253, 247}));

// ---- Creation phase, waiting, popping ----------------------------------------------------------

struct BlinkCase {
    int count;  // creation counter at the update
    bool visible;
};
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << "count" << c.count; }

class BalloonCreation : public ::testing::TestWithParam<BlinkCase> {};

// Created above the field with counter 400, as a new large balloon arrives.
TEST_P(BalloonCreation, BlinksSlowThenFastWithCounter400) {
    const BlinkCase c = GetParam();
    Balloon b;
    b.init(100.0f, -29, BALLOON_4, BALLON_VELX_NEGATIVE, 400, nullptr, nullptr);
    // The loop includes c.count itself, so the last update is the one that sees that counter
    // value: 400 takes one update, 399 takes two.
    for (int count = 400; count >= c.count; --count) b.update();
    EXPECT_EQ(b.isVisible(), c.visible);
    EXPECT_TRUE(b.isInvulnerable());
    EXPECT_TRUE(b.isStopped());
}

// The cases sit on both sides of the switches. At first visibility changes every 10 counts, as at
// 399, 389 and 379; below 100 it changes every 5, as at 99, 94 and 89.
INSTANTIATE_TEST_SUITE_P(Counts, BalloonCreation,
                         ::testing::Values(BlinkCase{400, true}, BlinkCase{399, false}, BlinkCase{390, false},
                                           BlinkCase{389, true}, BlinkCase{380, true}, BlinkCase{379, false},
                                           BlinkCase{120, true}, BlinkCase{110, false}, BlinkCase{101, true}, BlinkCase{100, true},
                                           BlinkCase{99, false}, BlinkCase{95, false}, BlinkCase{94, true},
                                           BlinkCase{90, true}, BlinkCase{89, false}, BlinkCase{1, true}));

TEST(Balloon, CreationPhaseSinksFortyPixelsAndMovesInUpdate402) {
    Balloon b;
    b.init(100.0f, -29, BALLOON_4, BALLON_VELX_NEGATIVE, 400, nullptr, nullptr);
    EXPECT_FALSE(b.isInvulnerable());  // not until its first update
    // The collider's y is unsigned, so -11 is held as 65525 until the centre has come down into
    // the field.
    EXPECT_EQ(b.getCollider()->y, Uint16(-29 + 18));  // above the field the centre wraps
    b.update();  // count 400 sinks
    EXPECT_EQ(b.getPosY(), -28);
    // Update n sees count 401 - n, so update 391 sees count 10. The balloon sinks one row at
    // counts 400, 390 and so on down to 10, which makes 40 rows.
    for (int update = 2; update <= 391; ++update) b.update();  // down to count 10
    EXPECT_EQ(b.getPosY(), -29 + 40);
    // Counts 9 to 1 sink no further, and the phase is still on after the last of them.
    for (int update = 392; update <= 400; ++update) b.update();
    EXPECT_TRUE(b.isBeingCreated());
    b.update();  // update 401: the phase ends
    EXPECT_FALSE(b.isBeingCreated());
    EXPECT_FALSE(b.isStopped());
    EXPECT_FALSE(b.isInvulnerable());
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.getPosY(), 11);
    EXPECT_EQ(b.getPosX(), 72);  // 40 drifts of -0.7, no wall test
    EXPECT_EQ(b.getCollider()->y, 29);
    b.update();  // update 402: the first step
    // 72 less 0.7 is cut to 71, so the first step shows at once, unlike a move to the right, which
    // needs two updates to show.
    EXPECT_EQ(b.getPosX(), 71);
}

// Stopped from outside for t updates: it counts them down, starts in the next one and moves in
// the one after.
TEST(Balloon, StoppedBalloonWaitsItsTimer) {
    Balloon b;
    startMoving(b, 100.0f, 60, BALLOON_3, BALLON_VELX_POSITIVE);
    // The flag and the timer are set separately. The update that finds the timer already at 0
    // clears the flag, but does not move the balloon.
    b.setStop(true);
    b.setStoppedTimer(3);
    for (int i = 0; i < 3; ++i) b.update();
    EXPECT_EQ(b.getStoppedTimer(), 0);
    EXPECT_TRUE(b.isStopped());
    b.update();
    EXPECT_FALSE(b.isStopped());
    EXPECT_EQ(b.getPosX(), 100);
    EXPECT_EQ(b.getPosY(), 60);
    b.update();
    EXPECT_EQ(b.getPosX(), 100);  // 100.7
    b.update();
    EXPECT_EQ(b.getPosX(), 101);
}

TEST(Balloon, PopEndsInEraseAfter121Updates) {
    Balloon b;
    startMoving(b, 100.0f, 60, BALLOON_2, BALLON_VELX_POSITIVE);
    b.pop();
    EXPECT_TRUE(b.isPopping());
    EXPECT_TRUE(b.isInvulnerable());
    EXPECT_TRUE(b.isStopped());
    EXPECT_EQ(b.getMenace(), 0);
    // The pop lasts 120 updates with the slot still taken, and the balloon stays at 100 although
    // it was moving when popped. Its menace is already gone from the moment of the pop.
    for (int i = 0; i < 120; ++i) b.update();
    EXPECT_TRUE(b.isActive());
    EXPECT_EQ(b.getPosX(), 100);
    b.update();
    EXPECT_FALSE(b.isActive());
    EXPECT_EQ(b.getMenace(), 0);
}

TEST(Balloon, MenaceSumsOnlyLiveUnpoppedBalloons) {
    Balloon pool[MAX_BALLOONS];
    pool[0].init(10.0f, 10, BALLOON_4, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    pool[1].init(10.0f, 10, BALLOON_3, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    pool[2].init(10.0f, 10, BALLOON_2, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    pool[3].init(10.0f, 10, BALLOON_1, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    pool[1].pop();
    pool[2].erase();
    Uint8 menace = 0;
    int active = 0;
    // The sum runs over the whole pool, so the slots never set up must also report no menace and
    // not be active.
    for (Balloon& b : pool) {
        menace = Uint8(menace + b.getMenace());
        active += b.isActive();
    }
    EXPECT_EQ(menace, 8 + 1);
    // The popped balloon still takes a slot until its pop ends; only the erased one has left.
    EXPECT_EQ(active, 3);
}

TEST(Balloon, PoolCountChangesOnlyWhenTheBalloonTurnsOnOrOff) {
    // Starting at 10 shows an unwanted change in either direction: a needless decrement gives 9
    // instead of wrapping round from 0.
    Uint8 count = 10;  // the other balloons of the pool
    Balloon b(&count);
    EXPECT_EQ(count, 10);  // made free
    struct Step {
        Uint8 kind;
        int count;
    } steps[] = {{BALLOON_1, 11}, {BALLOON_4, 11}, {NO_KIND, 10}, {NO_KIND, 10}, {9, 11}, {BALLOON_2, 11}};
    // The same balloon is set up over and over, so each count depends on the step before. Changing
    // kind while active adds nothing, and a second NO_KIND takes nothing away.
    for (const Step& s : steps) {
        b.init(10.0f, 10, s.kind, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
        EXPECT_EQ(count, s.count) << "after init with kind " << int(s.kind);
    }
    b.erase();
    EXPECT_EQ(count, 10);
    b.erase();
    EXPECT_EQ(count, 10);

    // A pop ends with the balloon erasing itself.
    b.init(10.0f, 10, BALLOON_3, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
    b.pop();
    // The count must stay at 11 right up to the update that erases the balloon. The fixed limit
    // ends the loop even if the balloon never erases itself.
    for (int i = 0; i < BALLOON_POP_TIME_TO_LIVE + 1 && b.isActive(); ++i) {
        EXPECT_EQ(count, 11);
        b.update();
    }
    EXPECT_FALSE(b.isActive());
    EXPECT_EQ(count, 10);
}

// ---- Sheet frames ----------------------------------------------------------------------------

struct SheetCase {
    // The three x values are the left edges of the moving, born and popping columns, 58 pixels
    // apart for each kind here. firstRow is the offset inside a 37-row frame: kinds 2 and 3 share
    // their columns, one from row 21 and the other from row 0.
    Uint8 kind;
    int size;
    int movingX;
    int bornX;
    int popX;
    int firstRow;
};
void PrintTo(const SheetCase& c, std::ostream* os) { *os << "kind" << int(c.kind); }

class BalloonSheet : public SheetTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // The height has to cover the longest run of frames: 12 popping frames of 37 rows take 444
        // of the 448.
        loadCoordinateSheet(sheet, 256, 448);
    }
    ::testing::AssertionResult shows(Balloon& b, int cellX, int frame) {
        const SheetCase c = GetParam();
        // Wipes what an earlier check drew, which could otherwise pass for this frame.
        clear(0, 0, 0, 0);
        // Blinking in the creation phase may have hidden the balloon, and then no frame could be
        // compared.
        b.setVisible(true);
        b.render();
        // For the 13-pixel balloon, frame 9 begins at row 37 * 9 + 21 = 354 of the sheet.
        return drewCell(b.getPosX(), b.getPosY(), cellX, 37 * frame + c.firstRow, c.size, c.size);
    }
    // Updates the balloon and checks the frame it shows after each given number of updates.
    ::testing::AssertionResult runShows(Balloon& b, int cellX, std::initializer_list<std::pair<int, int>> checks) {
        // The count runs on through the whole list, so the checks must be in ascending order: {1,
        // 0} then {11, 1} makes ten more updates, not eleven.
        int calls = 0;
        for (const auto& check : checks) {
            while (calls < check.first) {
                b.update();
                ++calls;
            }
            ::testing::AssertionResult r = shows(b, cellX, check.second);
            if (!r) return r << " after " << calls << " updates";
        }
        return ::testing::AssertionSuccess();
    }
    LTexture sheet;
};

TEST_P(BalloonSheet, MovingFramesLoop) {
    const SheetCase c = GetParam();
    Balloon b;
    b.init(100.0f, 40, c.kind, BALLON_VELX_POSITIVE, 0, &sheet, renderer);
    EXPECT_TRUE(shows(b, c.movingX, 0));
    // Ending the phase by hand uses no update, so the counts below start with the first moving
    // frame. A moving frame lasts ten updates: 1 to 10 show frame 0, and 11 shows frame 1.
    b.setBeingCreated(false);
    b.setStoppedTimer(60000);  // stay put while the frames run
    // The last frame lasts one call longer, then the loop starts again.
    EXPECT_TRUE(runShows(b, c.movingX, {{1, 0}, {11, 1}, {100, 9}, {101, 9}, {102, 0}}));
}

TEST_P(BalloonSheet, BornFramesWhileCreated) {
    const SheetCase c = GetParam();
    Balloon b;
    // A counter of 1000 keeps the balloon in its creation phase for all 202 updates. Born frames
    // last 20 updates, so frame 1 appears at update 21. The balloon sinks meanwhile, and the check
    // follows its current position.
    b.init(100.0f, 10, c.kind, 0.0f, 1000, &sheet, renderer);
    EXPECT_TRUE(runShows(b, c.bornX, {{1, 0}, {21, 1}, {181, 9}, {201, 9}, {202, 0}}));
}

TEST_P(BalloonSheet, PopFramesHoldTheLast) {
    const SheetCase c = GetParam();
    Balloon b;
    startMoving(b, 100.0f, 40, c.kind, 0.0f, &sheet, renderer);
    for (int i = 0; i < 7; ++i) b.update();  // the pop starts at its first frame whatever ran before
    b.pop();
    // Popping frames last 5 updates, so frame 11 starts at update 56. It holds instead of looping,
    // and 120 is the last update at which there is still a balloon to draw.
    EXPECT_TRUE(runShows(b, c.popX, {{1, 0}, {6, 1}, {56, 11}, {120, 11}}));
}

// A pool slot is set up again over whatever was there: a balloon of another kind half-way
// through its pop.
TEST_P(BalloonSheet, ReusedBalloonShowsOnlyItsNewKindsFrames) {
    const SheetCase c = GetParam();
    Balloon b;
    // The former balloon must differ in kind from the new one, or a leftover size or sheet column
    // would go unnoticed.
    startMoving(b, 60.0f, 40, c.kind == BALLOON_4 ? BALLOON_1 : BALLOON_4, 0.0f, &sheet, renderer);
    b.pop();
    // Thirty updates leave the old pop at frame 5, with its timer partly run down.
    for (int i = 0; i < 30; ++i) b.update();
    b.init(100.0f, 40, c.kind, BALLON_VELX_POSITIVE, 0, &sheet, renderer);
    EXPECT_TRUE(shows(b, c.movingX, 0));
    b.setBeingCreated(false);
    b.setStoppedTimer(60000);
    EXPECT_TRUE(runShows(b, c.movingX, {{1, 0}, {11, 1}, {100, 9}, {102, 0}}));
    // The second pop must get its full time: had the 30 updates of the first been kept, the
    // balloon would be erased long before update 120.
    b.pop();
    EXPECT_TRUE(runShows(b, c.popX, {{1, 0}, {6, 1}, {56, 11}, {120, 11}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalloonSheet,
                         ::testing::Values(SheetCase{BALLOON_1, 8, 50, 108, 166, 21},
                                           SheetCase{BALLOON_2, 13, 37, 95, 153, 21},
                                           SheetCase{BALLOON_3, 21, 37, 95, 153, 0},
                                           SheetCase{BALLOON_4, 37, 0, 58, 116, 0}));

class BalloonDrawing : public SheetTest {};

TEST_F(BalloonDrawing, InvisibleBalloonIsNotDrawn) {
    LTexture sheet;
    loadCoordinateSheet(sheet, 256, 448);
    Balloon b;
    b.init(100.0f, 40, BALLOON_4, BALLON_VELX_POSITIVE, 0, &sheet, renderer);
    b.setVisible(false);
    b.render();
    // The point lies inside the 37-pixel square at (100, 40), where a visible balloon would have
    // been drawn; -1 means that no sheet pixel landed there.
    EXPECT_EQ(drawnFrom(110, 50).x, -1);
}

}  // namespace
