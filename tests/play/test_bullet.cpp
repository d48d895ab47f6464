// SPDX-License-Identifier: MIT
// Bullet: flight per kind, its picture, and leaving the field.
#include <gtest/gtest.h>

#include <ostream>

#include "play/bullet.h"
#include "support/sheet.h"

namespace {

// One row of the flight table: the expected x after a single move from column 100, and the left
// edge of the 10 pixel wide cell that kind is drawn from on the 30 by 10 sheet.
struct FlightCase {
    int kind;
    int xAfter;
    int pictureX;
};
// GoogleTest finds this overload through the type's namespace and uses it to show the parameter,
// which would otherwise be printed as raw bytes.
void PrintTo(const FlightCase& c, std::ostream* os) { *os << "kind" << c.kind; }

// SheetTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class BulletFlight : public SheetTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(BulletFlight, StepsAndPictureByKind) {
    const FlightCase c = GetParam();
    LTexture sheet;
    loadCoordinateSheet(sheet, 30, 10);
    Bullet bullet;
    bullet.init(100, 100, c.kind, &sheet, renderer);
    EXPECT_TRUE(bullet.isActive());
    EXPECT_EQ(bullet.getKind(), c.kind);
    EXPECT_EQ(bullet.getVelY(), -3);
    EXPECT_EQ(bullet.getCollider()->r, 5);
    // The collider is centred on the 10 by 10 picture, 5 pixels in from its left edge, and is
    // already placed before the first move.
    EXPECT_EQ(bullet.getCollider()->x, 105);
    EXPECT_EQ(bullet.move(), MSG_OK);
    EXPECT_EQ(bullet.getPosX(), c.xAfter);
    EXPECT_EQ(bullet.getPosY(), 97);
    // The circle has to travel with the bullet: for the left kind x goes from 100 to 98 and the
    // centre from 105 to 103.
    EXPECT_EQ(bullet.getCollider()->x, c.xAfter + 5);
    EXPECT_EQ(bullet.getCollider()->y, 102);
    bullet.render();
    EXPECT_TRUE(drewCell(c.xAfter, 97, c.pictureX, 0, 10, 10));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BulletFlight,
                         ::testing::Values(FlightCase{BULLET_UP, 100, 0}, FlightCase{BULLET_LEFT, 98, 10},
                                           FlightCase{BULLET_RIGHT, 102, 20}));

struct OutCase {
    const char* what;
    int kind;
    int x;
    int y;
    int movesInside;  // moves that stay in the field before the one that leaves
};
void PrintTo(const OutCase& c, std::ostream* os) { *os << c.what; }

class BulletOut : public ::testing::TestWithParam<OutCase> {};

// The move that leaves the field frees the bullet and says so, once.
TEST_P(BulletOut, FreedByTheMoveThatLeaves) {
    const OutCase c = GetParam();
    Bullet bullet;
    // No sheet and no renderer are needed because this test moves the bullet but never renders it.
    bullet.init(c.x, c.y, c.kind, nullptr, nullptr);
    for (int i = 0; i < c.movesInside; ++i) {
        // ASSERT rather than EXPECT ends the case at the first wrong step, since the checks after
        // the loop make sense only if the bullet is still in flight.
        ASSERT_EQ(bullet.move(), MSG_OK) << c.what << ", move " << i;
        ASSERT_TRUE(bullet.isActive()) << c.what;
    }
    EXPECT_EQ(bullet.move(), MSG_BULLET_OUT) << c.what;
    EXPECT_FALSE(bullet.isActive()) << c.what;
    EXPECT_EQ(bullet.getKind(), NO_KIND) << c.what;
}

// Touching an edge still counts as inside. On the right, 246 + 10 = 256 stays in and 248 + 10 =
// 258 is out; on the left, 0 stays in and -2 is out. The floor row starts at 154 - 3 = 151, so the
// bullet's lower edge is at 161.
INSTANTIATE_TEST_SUITE_P(Table, BulletOut,
                         ::testing::Values(OutCase{"top: 5, 2, then -1", BULLET_UP, 100, 5, 1},
                                           OutCase{"top from row 0", BULLET_UP, 100, 0, 0},
                                           OutCase{"left wall, height fine", BULLET_LEFT, 1, 100, 0},
                                           OutCase{"left wall: 4, 2, 0, then -2", BULLET_LEFT, 4, 100, 2},
                                           OutCase{"right wall: 244, 246 at the edge, then 248", BULLET_RIGHT, 242, 100, 2},
                                           OutCase{"wall and top together", BULLET_LEFT, 1, 2, 0},
                                           OutCase{"below the floor", BULLET_UP, 100, 154, 0}));

TEST(Bullet, EraseFreesAndUnknownKindKeepsTheLastStep) {
    Bullet bullet;
    bullet.init(100, 100, BULLET_RIGHT, nullptr, nullptr);
    bullet.erase();
    EXPECT_FALSE(bullet.isActive());
    EXPECT_EQ(bullet.getPosX(), 0);
    // Kind 7 sets no sideways speed of its own, so the 2 pixels per move left by BULLET_RIGHT
    // survive both erase and this init: 100 + 2 = 102. The same object must be reused for this to
    // show.
    bullet.init(100, 100, 7, nullptr, nullptr);
    bullet.move();
    EXPECT_EQ(bullet.getPosX(), 102);
}

}  // namespace
