// SPDX-License-Identifier: MIT
// Player: walking bounds, input, fire cooldown and pose, body animations, multiplier, extra hit
// and the blinking while invulnerable.
#include <gtest/gtest.h>

#include <ostream>

#include "play/player.h"
#include "support/sheet.h"

namespace {

// Where a game reset puts the player: centred on column 128, feet on the floor.
const float START_X = 116.0f;
// With a height of 24 this puts the feet at row 160, and the 24 pixel width centres column 128 at
// 116 + 12.
const int START_Y = 136;

// The input is given again before every update, so each pass is one full step in that direction,
// as with a key held down.
void walk(Player& player, Uint8 input, int updates) {
    for (int i = 0; i < updates; ++i) {
        player.setInput(input);
        player.update();
    }
}

// ---- Walking ---------------------------------------------------------------------------------

struct WalkCase {
    Uint8 input;
    Uint8 back;
    // A step is 1.5 pixels, so 76 steps cover 114: from 116 that is 2 to the left and 230 to the
    // right.
    int lastStepX;    // drawn x after 76 steps
    // The 77th step still fits and reaches 0.5 or 231.5, drawn as 0 or 231. A further one would
    // reach -1.0 or 233.0, where the 24 pixel wide player would cross the wall, so it is refused.
    int boundX;       // drawn x after 77 steps and ever after
    // The drawn x drops the fraction, so 0.5 and 0.0 look alike at the wall. One step back tells
    // them apart: from 0.5 it gives 2.0, drawn as 2, while from 0.0 it would give 1.5, drawn as 1.
    int oneBackX;     // drawn x one step back from the bound, which pins its half pixel
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << "input" << int(c.input); }

class PlayerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PlayerWalk, StopsHalfAPixelInsideTheWall) {
    const WalkCase c = GetParam();
    Player player;
    player.init(START_X, START_Y, nullptr, nullptr, nullptr);
    walk(player, c.input, 76);
    EXPECT_EQ(player.getPosX(), c.lastStepX);
    walk(player, c.input, 1);
    EXPECT_EQ(player.getPosX(), c.boundX);
    // Pushing on against the wall must neither creep past the bound nor bounce back from it.
    walk(player, c.input, 300);
    EXPECT_EQ(player.getPosX(), c.boundX);
    // The collider follows the whole-pixel x that is drawn, not the half pixel behind it.
    EXPECT_EQ(player.getCollider()->x, c.boundX + PLAYER_WIDTH / 2);
    walk(player, c.back, 1);
    EXPECT_EQ(player.getPosX(), c.oneBackX);
}

INSTANTIATE_TEST_SUITE_P(BothWalls, PlayerWalk,
                         ::testing::Values(WalkCase{INPUT_LEFT, INPUT_RIGHT, 2, 0, 2},         // 0.5, then 2.0
                                           WalkCase{INPUT_RIGHT, INPUT_LEFT, 230, 231, 230}));  // 231.5, then 230.0

// Two codes sent before a single update, and the drawn x that update leaves when starting from
// 116.
struct InputCase {
    Uint8 first;
    Uint8 second;
    int xAfterUpdate;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << "inputs" << int(c.first) << "_" << int(c.second); }

class PlayerInput : public ::testing::TestWithParam<InputCase> {};

// Fire codes keep the walk going; anything that is neither a direction nor a fire code stops it.
TEST_P(PlayerInput, LastDirectionOrStopDecidesTheStep) {
    const InputCase c = GetParam();
    Player player;
    player.init(START_X, START_Y, nullptr, nullptr, nullptr);
    player.setInput(c.first);
    player.setInput(c.second);
    player.update();
    EXPECT_EQ(player.getPosX(), c.xAfterUpdate);
    EXPECT_EQ(player.getPosY(), START_Y);
}

// A step right gives 117, a step left 114, and a stop leaves 116. Left after right replaces the
// direction rather than cancelling it, and up counts as a stop because the player only walks
// sideways.
INSTANTIATE_TEST_SUITE_P(Codes, PlayerInput,
                         ::testing::Values(InputCase{INPUT_RIGHT, INPUT_FIRE_UP, 117},  // 117.5
                                           InputCase{INPUT_RIGHT, INPUT_FIRE_LEFT, 117},
                                           InputCase{INPUT_LEFT, INPUT_FIRE_RIGHT, 114},  // 114.5
                                           InputCase{INPUT_RIGHT, INPUT_LEFT, 114},
                                           InputCase{INPUT_RIGHT, NO_INPUT, 116},
                                           InputCase{INPUT_LEFT, INPUT_UP, 116},
                                           InputCase{INPUT_RIGHT, INPUT_ACCEPT, 116},
                                           InputCase{INPUT_LEFT, INPUT_PAUSE, 116}));

TEST(Player, DeadPlayerStandsStillButKeepsCounting) {
    Player player;
    player.init(START_X, START_Y, nullptr, nullptr, nullptr);
    player.setAlive(false);
    // A living player would have walked 10 * 1.5 = 15 pixels to the left in these updates.
    walk(player, INPUT_LEFT, 10);
    EXPECT_EQ(player.getPosX(), 116);
    EXPECT_TRUE(player.canFire());  // the reset's cooldown of 10 ran out all the same
}

TEST(Player, ResetValues) {
    Player player;
    player.init(START_X, START_Y, nullptr, nullptr, nullptr);
    EXPECT_TRUE(player.isAlive());
    EXPECT_EQ(player.getWidth(), 24);
    EXPECT_EQ(player.getHeight(), 24);
    EXPECT_EQ(player.getScore(), 0);
    EXPECT_EQ(player.getScoreMultiplier(), 1.0f);
    // A fresh player can't shoot at once, because init loads the fire cooldown. Tests that need a
    // ready player have to run it down first.
    EXPECT_FALSE(player.canFire());
    EXPECT_FALSE(player.hasExtraHit());
    EXPECT_FALSE(player.isInvulnerable());
    const Circle* c = player.getCollider();
    // The circle sits in the middle of the 24 by 24 picture: 116 + 12 = 128 and 136 + 12 = 148.
    EXPECT_EQ(c->x, 128);
    EXPECT_EQ(c->y, 148);
    EXPECT_EQ(c->r, 7);
    // With the multiplier still at 1.0 the score is the plain sum of the two amounts.
    player.addScore(440);
    player.addScore(50);
    EXPECT_EQ(player.getScore(), 490);
}

// ---- Score multiplier ------------------------------------------------------------------------

struct MultiplierCase {
    int calls;
    // Hexadecimal literals give the exact bits, so the comparison can be strict where a rounded
    // decimal might hide a change in the arithmetic.
    float value;  // exact single-precision result
};
void PrintTo(const MultiplierCase& c, std::ostream* os) { *os << c.calls << "_calls"; }

class PlayerMultiplierUp : public ::testing::TestWithParam<MultiplierCase> {};

// Each hit adds 0.1, which single precision can't hold exactly, so the rounding error builds up
// with every addition. Computing the value in one go, as 1 + 0.1 * hits, would not have to give
// the same bits and could move the point where the growth stops.
TEST_P(PlayerMultiplierUp, SumsInSinglePrecisionFromOne) {
    Player player;
    player.init(START_X, START_Y, nullptr, nullptr, nullptr);
    for (int i = 0; i < GetParam().calls; ++i) player.incScoreMultiplier();
    EXPECT_EQ(player.getScoreMultiplier(), GetParam().value);
}

// A hit counts only while the multiplier is below 5. Rounding leaves it at 4.9999976 after 40
// hits, so the 41st is still added; from then on the value is above 5 and hits 42 to 100 change
// nothing.
INSTANTIATE_TEST_SUITE_P(Hits, PlayerMultiplierUp,
                         ::testing::Values(MultiplierCase{10, 0x1.000002p+1f},    // 2.0000002
                                           MultiplierCase{15, 0x1.3ffffep+1f},    // 2.4999998
                                           MultiplierCase{40, 0x1.3ffff6p+2f},    // 4.9999976, still below 5
                                           MultiplierCase{41, 0x1.46665cp+2f},    // 5.0999975, the last step
                                           MultiplierCase{100, 0x1.46665cp+2f}));

// A miss takes 0.1 off only while the multiplier is above 1. One hit and two misses go 1.0, 1.1,
// 1.0 and stay there, so surplus misses don't pile up as a debt.
TEST(Player, MissesAtTheLowestMultiplierLeaveItThere) {
    struct Case {
        int hits;
        int misses;
    } cases[] = {{0, 1}, {0, 5}, {1, 2}, {3, 9}};
    for (const Case& c : cases) {
        Player player;
        player.init(START_X, START_Y, nullptr, nullptr, nullptr);
        for (int i = 0; i < c.hits; ++i) player.incScoreMultiplier();
        for (int i = 0; i < c.misses; ++i) player.decScoreMultiplier();
        EXPECT_FLOAT_EQ(player.getScoreMultiplier(), 1.0f) << c.hits << " hits, then " << c.misses << " misses";
    }
}

// Going up and down by the same 41 steps doesn't return to exactly 1, because each step rounds at
// a different magnitude. The tiny excess still counts as above 1, so one more miss is subtracted
// and lands near 0.9; there the value is below 1 and the next miss is ignored.
TEST(Player, MultiplierFallsFromItsTopToJustBelowOne) {
    Player player;
    player.init(START_X, START_Y, nullptr, nullptr, nullptr);
    for (int i = 0; i < 41; ++i) player.incScoreMultiplier();
    for (int i = 0; i < 41; ++i) player.decScoreMultiplier();
    EXPECT_EQ(player.getScoreMultiplier(), 0x1.000004p+0f);  // 1.0000002, still above 1
    player.decScoreMultiplier();
    EXPECT_EQ(player.getScoreMultiplier(), 0x1.ccccd4p-1f);  // 0.9000002
    player.decScoreMultiplier();
    EXPECT_EQ(player.getScoreMultiplier(), 0x1.ccccd4p-1f);
}

// ---- Drawing: poses, frames and blinking -------------------------------------------------------

class PlayerSheets : public SheetTest {
protected:
    // A cell is 24 by 24, so each sheet is four frames wide, with three rows for the legs and
    // twelve for the body. The body is drawn over the legs, so a transparent body sheet is what
    // lets a test see the legs.
    void SetUp() override {
        SheetTest::SetUp();
        loadCoordinateSheet(legs, 96, 72);
        loadCoordinateSheet(body, 96, 288);
        loadTransparentSheet(clearBody, 96, 288);
    }
    // The sheet cell the player shows, in cells (column = frame, row = animation).
    SDL_Point shownCell(Player& player) {
        // Wiping the target first means that whatever is found afterwards comes from this render
        // call alone.
        clear(0, 0, 0, 0);
        player.render();
        const SDL_Point p = drawnFrom(player.getPosX(), player.getPosY());
        // Nothing was drawn. The negative value must be returned before the division below, since
        // -1 / 24 is 0 in integer arithmetic and would pass for the first cell.
        if (p.x < 0) return p;
        // The lookup only says where the picture starts on the sheet; this also checks that the
        // whole cell was drawn at the player's position.
        EXPECT_TRUE(drewCell(player.getPosX(), player.getPosY(), p.x, p.y, 24, 24));
        return SDL_Point{p.x / 24, p.y / 24};
    }
    LTexture legs, body, clearBody;
};

// No animation call is made before rendering, so init itself must choose the clips: row 4 of the
// body and row 2 of the legs.
TEST_F(PlayerSheets, FirstClipsAreTheStandingFrames) {
    Player player;
    player.init(START_X, START_Y, &legs, &body, renderer);
    clear(0, 0, 0, 0);
    player.render();
    EXPECT_TRUE(drewCell(116, 136, 0, 4 * 24, 24, 24));
    // The same player is set up again with the transparent body, so the cell now found belongs to
    // the legs.
    player.init(START_X, START_Y, &legs, &clearBody, renderer);
    clear(0, 0, 0, 0);
    player.render();
    EXPECT_TRUE(drewCell(116, 136, 0, 2 * 24, 24, 24));
}

struct PoseCase {
    Uint8 walking;  // input code that sets the walking status
    Uint8 firing;   // fire code, or NO_INPUT for none
    int row;
    // The poses with an extra hit repeat the plain ones six rows further down, so firing up moves
    // from row 5 to row 11.
    int rowWithExtraHit;
    int frameAfterSix;  // six animate calls from 0: frame 1 at speed 5, frame 0 at speed 10
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << "walking" << int(c.walking) << "_firing" << int(c.firing); }

class PlayerPose : public PlayerSheets, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PlayerPose, BodyRowFollowsFiringThenWalking) {
    const PoseCase c = GetParam();
    for (bool extraHit : {false, true}) {
        Player player;
        player.init(START_X, START_Y, &legs, &body, renderer);
        // This has to follow init, which takes the extra hit away.
        if (extraHit) player.giveExtraHit();
        player.setInput(c.walking);
        // NO_INPUT is not passed on here because it would be taken as a stop and wipe out the
        // walking direction just set.
        if (c.firing != NO_INPUT) player.setInput(c.firing);
        // The first call shows counter 0, so the sixth shows counter 5: 5 / 5 is frame 1, while
        // the slower standing pose has 5 / 10, still frame 0.
        for (int i = 0; i < 6; ++i) player.setAnimation();
        const SDL_Point cell = shownCell(player);
        EXPECT_EQ(cell.y, extraHit ? c.rowWithExtraHit : c.row) << "extra hit " << extraHit;
        EXPECT_EQ(cell.x, c.frameAfterSix) << "extra hit " << extraHit;
    }
}

// Firing takes priority over walking, so each fire code gives the same row whether the player goes
// left, goes right or stands. The walking row shows only when no shot was fired.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerPose,
    ::testing::Values(PoseCase{INPUT_LEFT, INPUT_FIRE_UP, 5, 11, 1}, PoseCase{INPUT_RIGHT, INPUT_FIRE_UP, 5, 11, 1},
                      PoseCase{NO_INPUT, INPUT_FIRE_UP, 5, 11, 1}, PoseCase{INPUT_LEFT, INPUT_FIRE_LEFT, 1, 7, 1},
                      PoseCase{INPUT_RIGHT, INPUT_FIRE_LEFT, 1, 7, 1}, PoseCase{NO_INPUT, INPUT_FIRE_LEFT, 1, 7, 1},
                      PoseCase{INPUT_LEFT, INPUT_FIRE_RIGHT, 3, 9, 1}, PoseCase{INPUT_RIGHT, INPUT_FIRE_RIGHT, 3, 9, 1},
                      PoseCase{NO_INPUT, INPUT_FIRE_RIGHT, 3, 9, 1}, PoseCase{INPUT_LEFT, NO_INPUT, 0, 6, 1},
                      PoseCase{INPUT_RIGHT, NO_INPUT, 2, 8, 1}, PoseCase{NO_INPUT, NO_INPUT, 4, 10, 0}));

struct LegsCase {
    Uint8 input;
    int row;
    int frameAfterSix;
};
void PrintTo(const LegsCase& c, std::ostream* os) { *os << "input" << int(c.input); }

class PlayerLegs : public PlayerSheets, public ::testing::WithParamInterface<LegsCase> {};

TEST_P(PlayerLegs, RowFollowsWalking) {
    Player player;
    // With the normal body sheet the cell found would be the body's, and the legs' row could not
    // be checked.
    player.init(START_X, START_Y, &legs, &clearBody, renderer);
    player.setInput(GetParam().input);
    for (int i = 0; i < 6; ++i) player.setAnimation();
    const SDL_Point cell = shownCell(player);
    EXPECT_EQ(cell.y, GetParam().row);
    EXPECT_EQ(cell.x, GetParam().frameAfterSix);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerLegs,
                         ::testing::Values(LegsCase{INPUT_LEFT, 0, 1}, LegsCase{INPUT_RIGHT, 1, 1},
                                           LegsCase{NO_INPUT, 2, 0}));

// Every animation has 4 looping frames: at speed 5 the frames change every 5 calls and the cycle
// takes 21 calls (the last frame is held one call longer).
TEST_F(PlayerSheets, WalkingFramesLoopEveryTwentyOneCalls) {
    Player player;
    player.init(START_X, START_Y, &legs, &clearBody, renderer);
    player.setInput(INPUT_RIGHT);
    // One entry per call, starting with counter 0. The final entry is call 22, the first of the
    // second cycle.
    const int expected[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0};
    for (int frame : expected) {
        player.setAnimation();
        EXPECT_EQ(shownCell(player).x, frame);
    }
}

// The pose changes without restarting the counter: the new row starts at the running frame.
TEST_F(PlayerSheets, NewPoseKeepsTheRunningFrame) {
    Player player;
    player.init(START_X, START_Y, &legs, &body, renderer);
    player.setInput(INPUT_LEFT);
    for (int i = 0; i < 11; ++i) player.setAnimation();  // counter 10: frame 2 of walking left
    EXPECT_EQ(shownCell(player).x, 2);
    player.setInput(INPUT_FIRE_UP);
    // The input only changes the status; the clip is chosen by the next animation call. That call
    // uses counter 11, and 11 / 5 = 2 keeps the frame, where a restarted counter would give frame
    // 0.
    player.setAnimation();
    const SDL_Point cell = shownCell(player);
    EXPECT_EQ(cell.y, 5);
    EXPECT_EQ(cell.x, 2);
}

TEST_F(PlayerSheets, FiringPoseLastsUntilAnUpdateFindsTheCooldownOut) {
    Player player;
    player.init(START_X, START_Y, &legs, &body, renderer);
    for (int i = 0; i < 10; ++i) player.update();  // the reset's cooldown
    ASSERT_TRUE(player.canFire());
    player.setInput(INPUT_FIRE_UP);
    // The fire input sets the pose but the cooldown is loaded separately, so a caller that fires
    // has to do both.
    player.setFireCooldown(10);
    for (int i = 1; i <= 10; ++i) {
        // Checked before each update, when the cooldown runs from 10 down to 1. The tenth update
        // brings it to 0, yet the firing row is still shown after it.
        EXPECT_FALSE(player.canFire()) << "update " << i;
        player.update();
        EXPECT_EQ(shownCell(player).y, 5) << "update " << i;
    }
    EXPECT_TRUE(player.canFire());
    player.update();  // finds 0: back to standing, drawn from the next animate on
    player.update();
    EXPECT_EQ(shownCell(player).y, 4);
}

TEST_F(PlayerSheets, DeadPlayerIsNotDrawn) {
    Player player;
    player.init(START_X, START_Y, &legs, &body, renderer);
    player.setAlive(false);
    // The -1 is the undivided "nothing drawn" result of shownCell, not a cell number.
    EXPECT_EQ(shownCell(player).x, -1);
}

// The updates are counted from the loss of the extra hit, so the timer stands at 200 less this
// number until it runs out.
struct BlinkCase {
    int updatesAfterHit;
    bool invulnerable;
    bool shown;
};
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << c.updatesAfterHit << "_updates"; }

class PlayerBlink : public PlayerSheets, public ::testing::WithParamInterface<BlinkCase> {};

// Losing the extra hit gives 200 updates of invulnerability, hidden while the timer's last digit
// is 0 to 4.
TEST_P(PlayerBlink, HiddenForFiveShownForFive) {
    const BlinkCase c = GetParam();
    Player player;
    player.init(START_X, START_Y, &legs, &body, renderer);
    player.giveExtraHit();
    // The timer takes 201 updates to go round, so after 500 it is somewhere in mid count. The
    // cases below fit only if removeExtraHit loads it with 200 again.
    for (int i = 0; i < 500; ++i) player.update();  // the timer counts without invulnerability too
    player.removeExtraHit();
    EXPECT_FALSE(player.hasExtraHit());
    for (int i = 0; i < c.updatesAfterHit; ++i) player.update();
    EXPECT_EQ(player.isInvulnerable(), c.invulnerable);
    // A cell column of 0 or more means something was drawn; the hidden player gives -1.
    EXPECT_EQ(shownCell(player).x >= 0, c.shown);
}

// The neighbouring rows fix the edges of each phase: 195 is shown and 194 hidden, 190 hidden and
// 189 shown. A timer of 0 still protects, and the update after it reloads the timer and ends the
// protection. The player is then shown although 200 ends in 0, because the digit matters only
// while invulnerable.
INSTANTIATE_TEST_SUITE_P(Timer, PlayerBlink,
                         ::testing::Values(BlinkCase{0, true, false},     // 200
                                           BlinkCase{1, true, true},      // 199
                                           BlinkCase{5, true, true},      // 195
                                           BlinkCase{6, true, false},     // 194
                                           BlinkCase{10, true, false},    // 190
                                           BlinkCase{11, true, true},     // 189
                                           BlinkCase{196, true, false},   // 4
                                           BlinkCase{200, true, false},   // 0
                                           BlinkCase{201, false, true},   // reloaded, vulnerable
                                           BlinkCase{206, false, true}));

}  // namespace
