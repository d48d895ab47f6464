// SPDX-License-Identifier: MIT
// Item: the one random draw, the throw, the landing, the walls, the lifetime and the blinking.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <set>

#include "play/item.h"
#include "support/sheet.h"

namespace {

// Seeds the generator so that the next draw modulo 5 is the wanted choice of sideways speed
// (0 gives -1.0, 4 gives +1.0).
void seedForChoice(int choice) {
    // The search has no upper limit. It ends only for a choice from 0 to 4, because no remainder
    // modulo 5 can equal anything else.
    for (unsigned seed = 1;; ++seed) {
        srand(seed);
        if (rand() % 5 == choice) {
            // The test above used up the draw it looked at, so the generator is rewound to make
            // that same number the next one drawn.
            srand(seed);
            return;
        }
    }
}

struct DrawCase {
    Uint8 itemClass;
    bool enabled;
    // Items are square, so this one number is checked against both the width and the height.
    int width;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << "class" << int(c.itemClass); }

class ItemDraw : public ::testing::TestWithParam<DrawCase> {};

// Play and the demo depend on the order of rand() draws: init takes exactly one, for any class.
TEST_P(ItemDraw, InitTakesExactlyOneRandomNumber) {
    const DrawCase c = GetParam();
    Item item;  // its constructor's init draws too, before the seed
    // The second number of the sequence is recorded first, then the sequence is restarted and init
    // runs. If the next draw is that second number, init took exactly one; with no draw it would
    // be the first number, with two draws the third.
    srand(1234);
    rand();
    const int second = rand();
    srand(1234);
    item.init(c.itemClass, 100.0f, 50.0f, nullptr, nullptr);
    EXPECT_EQ(rand(), second);
    EXPECT_EQ(item.isEnabled(), c.enabled);
    EXPECT_EQ(item.getClass(), c.itemClass);
    EXPECT_EQ(item.getWidth(), c.width);
    EXPECT_EQ(item.getHeight(), c.width);
}

// Class 0 gives a disabled item of size 0 yet must still use up its draw. Class 7 has no picture
// of its own but is enabled at full size like the named ones.
INSTANTIATE_TEST_SUITE_P(Classes, ItemDraw,
                         ::testing::Values(DrawCase{0, false, 0}, DrawCase{ITEM_POINTS_1_DISK, true, 16},
                                           DrawCase{ITEM_COFFEE, true, 16}, DrawCase{7, true, 16}));

TEST(Item, SidewaysSpeedIsOneOfFiveHalfSteps) {
    std::set<float> speeds;
    for (int choice = 0; choice < 5; ++choice) {
        seedForChoice(choice);
        Item item;
        // Constructing the item consumed the number chosen by the first seeding, so the generator
        // must be seeded again right before init. Every test that needs a given sideways speed
        // repeats this pair.
        seedForChoice(choice);
        item.init(ITEM_CLOCK, 100.0f, 50.0f, nullptr, nullptr);
        item.update();
        speeds.insert(item.getPosX() - 100.0f);
        // Choice 3 gives 100 + 1.5 - 1.0 = 100.5. Halves are exact in single precision, so plain
        // equality is enough here.
        EXPECT_EQ(item.getPosX(), 100.0f + choice * 0.5f - 1.0f) << "choice " << choice;
    }
    // A set drops duplicates, so a size of 5 proves that the five choices give five different
    // speeds.
    EXPECT_EQ(speeds.size(), 5u);
}

TEST(Item, RisesSlowerEachUpdateThenRestsOnTheFloor) {
    seedForChoice(2);  // no sideways speed
    Item item;
    seedForChoice(2);
    item.init(ITEM_TNT, 100.0f, 100.0f, nullptr, nullptr);
    const float rows[] = {96.0f, 92.2f, 88.6f, 85.2f};  // steps of 4.0, 3.8, 3.6, 3.4
    for (float row : rows) {
        item.update();
        // The steps shrink by 0.2, which has no exact binary form, so the rows are compared with a
        // tolerance of a few rounding units.
        EXPECT_FLOAT_EQ(item.getPosY(), row);
    }
    float previous = item.getPosY();
    int updates = 4;
    // The limit of 200 keeps the test from hanging if the item never comes to rest; the checks
    // after the loop then fail instead.
    while (item.getPosY() != 144.0f && updates < 200) {
        item.update();
        ++updates;
        if (item.getPosY() != 144.0f) {
            // While it is in the air the 16 pixel high item must keep its lower edge above the
            // floor at row 160. The last row before landing is about 139.2, which puts that edge
            // at 155.2.
            EXPECT_LT(item.getPosY() + 16.0f, 160.0f);
        }
        previous = item.getPosY();
    }
    EXPECT_EQ(previous, 144.0f);
    // At n = 49 the formula gives 100 - 196 + 235.2 = 139.2, and at n = 50 it gives 100 - 200 +
    // 245 = 145, which is past 144 and is set back to it.
    EXPECT_EQ(updates, 50);  // 100 - 4n + 0.1 n (n - 1) first passes 144 at n = 50
    // Another 100 updates make 150 in all, well short of the 600 an item lives, so a changed
    // position here could not be blamed on the item expiring.
    for (int i = 0; i < 100; ++i) item.update();
    EXPECT_EQ(item.getPosY(), 144.0f);
    EXPECT_EQ(item.getPosX(), 100.0f);
    // The centre of the collider lies half the item's height below its top: 144 + 8 = 152.
    EXPECT_EQ(item.getCollider()->y, 152);
}

// Each row holds the start, the position after one update and the position after two. The second
// update is what shows the reversed speed, since the first may leave the coordinate unchanged.
struct WallCase {
    const char* what;
    int choice;
    float x;
    float y;
    float xAfter;
    float yAfter;
    float xNext;
    float yNext;
};
void PrintTo(const WallCase& c, std::ostream* os) { *os << c.what; }

class ItemWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(ItemWall, BouncesOffWallsAndCeiling) {
    const WallCase c = GetParam();
    seedForChoice(c.choice);
    Item item;
    seedForChoice(c.choice);
    item.init(ITEM_POINTS_2_DIDODO, c.x, c.y, nullptr, nullptr);
    item.update();
    EXPECT_FLOAT_EQ(item.getPosX(), c.xAfter) << c.what;
    EXPECT_FLOAT_EQ(item.getPosY(), c.yAfter) << c.what;
    item.update();
    EXPECT_FLOAT_EQ(item.getPosX(), c.xNext) << c.what;
    EXPECT_FLOAT_EQ(item.getPosY(), c.yNext) << c.what;
}

// A step that would cross a side wall is not taken; only the direction turns. From 0.5 a step of
// -1.0 would reach -0.5, so x stays at 0.5 and the next update gives 1.5. On the right, 240 + 1 +
// 16 = 257 is past 256, so x stays at 240 and then becomes 239.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemWall,
    ::testing::Values(WallCase{"left wall, then right at 1.0", 0, 0.5f, 100.0f, 0.5f, 96.0f, 1.5f, 92.2f},
                      WallCase{"right wall, then left at 1.0", 4, 240.0f, 100.0f, 240.0f, 96.0f, 239.0f, 92.2f},
                      // Row -2 becomes 0 and the speed of 3.8 then points down.
                      WallCase{"ceiling", 2, 100.0f, 2.0f, 100.0f, 0.0f, 100.0f, 3.8f}));

// The column is where the middle of the item should go, and x is the left edge that results,
// normally the column less 8.
struct AlignCase {
    int column;
    float x;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << "column" << c.column; }

class ItemAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(ItemAlign, CentresInsideTheWalls) {
    Item item;
    item.init(ITEM_CLOCK, 50.0f, 60.0f, nullptr, nullptr);
    item.allignTo(GetParam().column);
    EXPECT_EQ(item.getPosX(), GetParam().x);
    EXPECT_EQ(item.getPosY(), 60.0f);
    EXPECT_EQ(item.getCollider()->x, int(GetParam().x) + 8);
}

// Touching a wall is allowed, so columns 8 and 248 give exactly 0 and 240. A result beyond a wall
// is put one pixel inside it instead: column 0 would give -8 and becomes 1, column 256 would give
// 248 and becomes 239.
INSTANTIATE_TEST_SUITE_P(Table, ItemAlign,
                         ::testing::Values(AlignCase{100, 92.0f}, AlignCase{0, 1.0f}, AlignCase{8, 0.0f},
                                           AlignCase{248, 240.0f}, AlignCase{256, 239.0f}));

TEST(Item, LivesExactly600Updates) {
    Item item;
    item.init(ITEM_POINTS_3_ZAZIVI, 100.0f, 100.0f, nullptr, nullptr);
    for (int i = 0; i < 599; ++i) item.update();
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(item.getClass(), ITEM_POINTS_3_ZAZIVI);
    item.update();
    EXPECT_FALSE(item.isEnabled());
    // An expired item ends up with the same class and size as one initialised with class 0.
    EXPECT_EQ(item.getClass(), 0);
    EXPECT_EQ(item.getWidth(), 0);
}

TEST(Item, DisabledItemDoesNotMove) {
    Item item;
    item.init(ITEM_CLOCK, 100.0f, 100.0f, nullptr, nullptr);
    item.setEnabled(false);
    item.update();
    // A single update of an enabled item would have raised it to row 96, so an unchanged 100 shows
    // that the update did nothing to the position.
    EXPECT_EQ(item.getPosY(), 100.0f);
}

// ---- Drawing ---------------------------------------------------------------------------------

class ItemSheet : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        loadCoordinateSheet(sheet, 96, 80);
    }
    // Reports the top left corner, in sheet pixels, of the cell drawn at the item's current
    // position, or a negative x when nothing was drawn. The target is cleared first so that an
    // earlier picture can't be mistaken for a new one.
    SDL_Point shown(Item& item) {
        clear(0, 0, 0, 0);
        item.render();
        return drawnFrom(int(item.getPosX()), int(item.getPosY()));
    }
    LTexture sheet;
};

class ItemFrames : public ItemSheet, public ::testing::WithParamInterface<int> {};

// Until its first update an item shows the cell at (0, 48); then its class's two cells turn.
TEST_P(ItemFrames, ClassCellsAfterTheFirstUpdate) {
    const int itemClass = GetParam();
    // The six known classes each own a 16 pixel wide column of the 96 pixel sheet, so class 3
    // starts at 16 * 2 = 32. For class 7 the column stays 0 and the rows are 48 and 64, the cells
    // it started with.
    const bool known = itemClass >= 1 && itemClass <= 6;
    const int column = known ? 16 * (itemClass - 1) : 0;
    const int firstRow = known ? 0 : 48;
    Item item;
    item.init(Uint8(itemClass), 100.0f, 100.0f, &sheet, renderer);
    clear(0, 0, 0, 0);
    item.render();
    EXPECT_TRUE(drewCell(100, 100, 0, 48, 16, 16));
    for (int calls = 1; calls <= 21; ++calls) {
        item.update();
        // The update has just moved the item, and its sideways speed is not seeded here, so the
        // cell must be looked up at the position it has now.
        const SDL_Point p = shown(item);
        const int row = calls <= 10 ? firstRow : firstRow + 16;  // frame 1 is held through call 21
        EXPECT_EQ(p.x, column) << "update " << calls;
        EXPECT_EQ(p.y, row) << "update " << calls;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, ItemFrames, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

struct BlinkCase {
    int updates;
    bool shown;
};
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << "updates" << c.updates; }

class ItemBlink : public ItemSheet, public ::testing::WithParamInterface<BlinkCase> {};

// The picture is steady at 201 updates left and first disappears at 200. Once the item has been
// erased nothing is drawn, so the last row expects a hidden item too.
TEST_P(ItemBlink, BlinksInItsLast200Updates) {
    Item item;
    item.init(ITEM_COFFEE, 100.0f, 100.0f, &sheet, renderer);
    for (int i = 0; i < GetParam().updates; ++i) item.update();
    EXPECT_EQ(shown(item).x >= 0, GetParam().shown);
}

// Time left is 600 less the updates.
INSTANTIATE_TEST_SUITE_P(TimeLeft, ItemBlink,
                         ::testing::Values(BlinkCase{1, true}, BlinkCase{399, true},  // 201
                                           BlinkCase{400, false},                      // 200
                                           BlinkCase{409, true},                       // 191
                                           BlinkCase{410, false},                      // 190
                                           BlinkCase{420, false},                      // 180
                                           BlinkCase{429, true},                       // 171
                                           BlinkCase{589, true},                       // 11
                                           BlinkCase{599, false},                      // 1
                                           BlinkCase{600, false}));                    // erased

}  // namespace
