// SPDX-License-Identifier: MIT
// SmartSprite: travel and the side-based snap onto the destination, the wait on it, switching off
// (no id) or reporting completion into the event array (with an id).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constants.h"
#include "gfx/ltexture.h"
#include "gfx/smartsprite.h"
#include "support/headless.h"

namespace {

// One axis of travel: where the sprite starts, its motion, its destination, and what it looks like
// after a number of updates.
struct SnapCase {
    const char* name;
    float start;
    float vel;
    float accel;
    int dest;
    int updates;
    int firstOnDestination;  // update on which it first stood on the destination; 0: never
    float endPos;
    float endVel;
    float endAccel;
};

const SnapCase SNAP_CASES[] = {
    // 26 updates carry it from -128 past 64; that step ends exactly on 64.
    {"speeds up and stops on the destination", -128.0f, 0.0f, 0.6f, 64, 30, 26, 64.0f, 0.0f, 0.0f},
    // On it at once (zero velocity), pushed 0.1 off on the second update and put back in the same one.
    {"nudged off and put back", 64.0f, 0.0f, 0.1f, 64, 2, 1, 64.0f, 0.0f, 0.0f},
    // Accelerating right decides over moving left: it travels left, turns, and stops when past the
    // destination on the right, not at once for being left of it.
    {"acceleration decides over velocity", 0.0f, -3.0f, 0.5f, 10, 20, 16, 10.0f, 0.0f, 0.0f},
    {"accelerating left while moving right", 0.0f, 3.0f, -1.0f, -5, 12, 9, -5.0f, 0.0f, 0.0f},
    {"moving left at constant speed", 20.0f, -3.0f, 0.0f, 10, 6, 4, 10.0f, 0.0f, 0.0f},
    // Already beyond the destination in its direction of travel: snapped on the first update.
    {"moving away, already past it", 0.0f, -1.0f, 0.0f, 10, 1, 1, 10.0f, 0.0f, 0.0f},
    {"at rest off the destination never arrives", 3.0f, 0.0f, 0.0f, 10, 50, 0, 3.0f, 0.0f, 0.0f},
};

// Sets the tested axis from the case and parks the other axis on its destination at rest.
void setUpAxis(SmartSprite& s, const SnapCase& c, bool vertical) {
    s.init(nullptr, nullptr);
    s.setEnabled(true);
    s.setEnabledTimer(1000);  // keep it enabled and waiting for the whole case
    if (vertical) {
        s.setPosX(7.0f);
        s.setDestX(7);
        s.setPosY(c.start);
        s.setVelY(c.vel);
        s.setAccelY(c.accel);
        s.setDestY(c.dest);
    } else {
        s.setPosY(7.0f);
        s.setDestY(7);
        s.setPosX(c.start);
        s.setVelX(c.vel);
        s.setAccelX(c.accel);
        s.setDestX(c.dest);
    }
}

TEST(SmartSprite, SnapsOntoTheDestinationFromTheSideItHeadsFor) {
    for (bool vertical : {false, true}) {
        for (const SnapCase& c : SNAP_CASES) {
            const std::string what = std::string(c.name) + (vertical ? " (y)" : " (x)");
            SmartSprite s;
            setUpAxis(s, c, vertical);
            int first = 0;
            for (int u = 1; u <= c.updates; u++) {
                const bool on = s.update();
                EXPECT_EQ(on, s.isOnDestination()) << what;
                if (on && first == 0) first = u;
            }
            EXPECT_EQ(first, c.firstOnDestination) << what;
            EXPECT_EQ(vertical ? s.getPosY() : s.getPosX(), c.endPos) << what;  // exactly, not nearly
            EXPECT_FLOAT_EQ(vertical ? s.getVelY() : s.getVelX(), c.endVel) << what;
            EXPECT_FLOAT_EQ(vertical ? s.getAccelY() : s.getAccelX(), c.endAccel) << what;
            // The parked axis stays put.
            EXPECT_EQ(vertical ? s.getPosX() : s.getPosY(), 7.0f) << what;
        }
    }
}

TEST(SmartSprite, NudgedOffTheDestinationTheSecondUpdateBeforeTheSnap) {
    SmartSprite s;
    setUpAxis(s, SNAP_CASES[1], false);
    EXPECT_TRUE(s.update());
    EXPECT_FLOAT_EQ(s.getVelX(), 0.1f);  // still accelerating: nothing was passed yet
    EXPECT_TRUE(s.update());
    EXPECT_EQ(s.getPosX(), 64.0f);
}

TEST(SmartSprite, NotOnTheDestinationUntilBothAxesAre) {
    SmartSprite s;
    s.setEnabled(true);
    s.setDestX(10);
    s.setDestY(4);
    s.setVelX(5.0f);
    s.setVelY(1.0f);
    std::vector<bool> on;
    for (int u = 0; u < 5; u++) on.push_back(s.update());
    // x arrives on update 2, y on update 4.
    EXPECT_EQ(on, (std::vector<bool>{false, false, false, true, true}));
}

// ---- The wait and what comes after ----

// A sprite at rest on (20, 30): on its destination from the first update.
void parkOnDestination(SmartSprite& s, Uint16 timer, int id, Uint8* events) {
    s.init(nullptr, nullptr);
    s.setPosX(20.0f);
    s.setPosY(30.0f);
    s.setDestX(20);
    s.setDestY(30);
    s.setEnabledTimer(timer);
    s.setId(id);
    s.setIntroEvents(events);
    s.setEnabled(true);
}

TEST(SmartSprite, WithoutIdSwitchesOffWhenItsTimeIsUp) {
    const struct {
        Uint16 timer;
        int disabledOnUpdate;
    } cases[] = {{0, 1}, {1, 2}, {5, 6}};
    for (const auto& c : cases) {
        SmartSprite s;
        parkOnDestination(s, c.timer, -1, nullptr);
        int disabledOn = 0;
        for (int u = 1; u <= 10 && disabledOn == 0; u++) {
            s.update();
            if (!s.isEnabled()) disabledOn = u;
        }
        EXPECT_EQ(disabledOn, c.disabledOnUpdate) << "timer " << c.timer;
        EXPECT_EQ(s.getEnabledTimer(), 0) << "timer " << c.timer;
    }
}

TEST(SmartSprite, DisabledOnTheUpdateItArrivesWithTimerZero) {
    SmartSprite s;
    s.setEnabled(true);
    s.setPosX(0.0f);
    s.setVelX(4.0f);
    s.setDestX(8);
    EXPECT_FALSE(s.update());
    EXPECT_TRUE(s.isEnabled());
    EXPECT_TRUE(s.update());
    EXPECT_FALSE(s.isEnabled());
}

TEST(SmartSprite, WithIdReportsCompletionOnEveryUpdateAfterTheWait) {
    Uint8 events[8];
    for (Uint8& e : events) e = EVENT_WAITING;
    SmartSprite s;
    s.init(nullptr, nullptr);
    s.setPosX(0.0f);
    s.setVelX(10.0f);
    s.setDestX(20);
    s.setDestY(0);
    s.setEnabledTimer(2);
    s.setId(4);
    s.setIntroEvents(events);
    s.setEnabled(true);

    s.update();  // at 10
    s.update();  // arrives: first update on the destination
    EXPECT_EQ(events[4], EVENT_WAITING);
    s.update();  // second
    EXPECT_EQ(events[4], EVENT_WAITING);
    s.update();  // third: completed
    EXPECT_EQ(events[4], EVENT_COMPLETED);

    // It stays enabled and keeps reporting until its owner switches it off.
    EXPECT_TRUE(s.isEnabled());
    events[4] = EVENT_RUNNING;
    s.update();
    EXPECT_EQ(events[4], EVENT_COMPLETED);
    for (int i = 0; i < 8; i++) {
        if (i != 4) {
            EXPECT_EQ(events[i], EVENT_WAITING) << "slot " << i;
        }
    }
}

TEST(SmartSprite, DisabledSpriteNeitherMovesNorForgetsItsLastArrival) {
    Uint8 events[1] = {EVENT_WAITING};
    SmartSprite s;
    parkOnDestination(s, 0, 0, events);
    EXPECT_TRUE(s.update());
    s.setEnabled(false);
    s.setVelX(5.0f);
    s.setPosX(100.0f);
    events[0] = EVENT_WAITING;
    EXPECT_TRUE(s.update());
    EXPECT_TRUE(s.isOnDestination());
    EXPECT_EQ(s.getPosX(), 100.0f);
    EXPECT_EQ(events[0], EVENT_WAITING);
}

TEST(SmartSprite, EraseReturnsToTheStateAfterInitButKeepsTheAnimations) {
    Uint8 events[1] = {EVENT_WAITING};
    LTexture texture;
    SmartSprite s;
    s.setAnimationFrames(3, 2, 1, 2, 3, 4);
    parkOnDestination(s, 9, 0, events);
    s.setVelX(2.0f);
    s.setAccelY(1.0f);
    s.setWidth(16);
    s.setSpriteClip(1, 2, 3, 4);
    s.setTexture(&texture);
    s.update();
    s.erase();

    EXPECT_FALSE(s.isEnabled());
    EXPECT_FALSE(s.isOnDestination());
    EXPECT_EQ(s.getEnabledTimer(), 0);
    EXPECT_EQ(s.getDestX(), 0);
    EXPECT_EQ(s.getDestY(), 0);
    EXPECT_EQ(s.getPosX(), 0.0f);
    EXPECT_EQ(s.getPosY(), 0.0f);
    EXPECT_EQ(s.getVelX(), 0.0f);
    EXPECT_EQ(s.getAccelY(), 0.0f);
    EXPECT_EQ(s.getWidth(), 0);
    EXPECT_EQ(s.getSpriteClip().w, 0);
    EXPECT_EQ(s.getTexture(), nullptr);
    EXPECT_EQ(s.getAnimationClip(3, 2).w, 3);

    // No id any more: once enabled at rest on (0, 0) it switches itself off instead of reporting.
    s.setEnabled(true);
    s.update();
    EXPECT_FALSE(s.isEnabled());
    EXPECT_EQ(events[0], EVENT_WAITING);
}

// ---- Drawing ----

class SmartSpriteDrawTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        std::vector<Uint8> white(4 * 4 * 4, 255);
        const std::string file = folder.root + "/white.png";
        ASSERT_TRUE(writePng(file, 4, 4, white));
        ASSERT_TRUE(texture.loadFromFile(file, renderer));
    }
    TempGameFolder folder{false};
    LTexture texture;
};

TEST_F(SmartSpriteDrawTest, DrawnOnlyWhileEnabled) {
    const Rgba white{255, 255, 255, 255};
    const Rgba black{0, 0, 0, 255};
    SmartSprite s;
    s.init(&texture, renderer);
    s.setPosX(10.7f);
    s.setPosY(20.2f);
    s.setSpriteClip(0, 0, 4, 4);

    s.render();
    EXPECT_EQ(pixel(10, 20), black);

    s.setEnabled(true);
    s.render();
    EXPECT_EQ(pixel(10, 20), white);
    EXPECT_EQ(pixel(13, 23), white);
    EXPECT_EQ(pixel(14, 20), black);

    // Switched off on arrival (no id, no timer): gone from the next frame.
    clear(0, 0, 0);
    s.setDestX(10);
    s.setDestY(20);
    s.setVelX(-1.0f);
    s.setVelY(-1.0f);
    s.update();
    ASSERT_FALSE(s.isEnabled());
    s.render();
    EXPECT_EQ(pixel(10, 20), black);
}

}  // namespace
