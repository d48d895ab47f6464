// SPDX-License-Identifier: MIT
// The sprite family: Sprite's 16-bit size and clip, MovingSprite's step order and truncated drawing,
// AnimatedSprite's frame arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/animatedsprite.h"
#include "gfx/ltexture.h"
#include "gfx/movingsprite.h"
#include "gfx/smartsprite.h"
#include "gfx/sprite.h"
#include "support/alloccount.h"
#include "support/headless.h"

namespace {

// Pins down how the sprite types place, step and draw themselves, through getters where no drawing
// is needed and through read-back pixels where it is. An animated sprite works in two steps:
// animate turns a running counter into a frame and copies that frame's region into the clip, and
// render draws whatever clip is there. Many animation tests therefore encode the frame number in
// the clip's x and the animation in its y, and read them back without a renderer.
const Rgba BACKGROUND{0, 0, 0, 255};
const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};

// A texture whose left column is red and everything else green.
class SpriteDrawTest : public RendererTest {
protected:
    // Some tests compare against black without painting it first, so they depend on what the base
    // set-up leaves in the target.
    void SetUp() override {
        RendererTest::SetUp();
        std::vector<Uint8> rgba;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const Rgba c = x == 0 ? RED : GREEN;
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        const std::string file = folder.root + "/sheet.png";
        ASSERT_TRUE(writePng(file, 8, 8, rgba));
        ASSERT_TRUE(texture.loadFromFile(file, renderer));
    }

    TempGameFolder folder{false};
    LTexture texture;
};

// ---- Sprite ----

TEST(Sprite, InitFromRectTakesPositionSizeAndClipFromIt) {
    LTexture texture;
    Sprite sprite;
    sprite.init(SDL_Rect{3, 4, 5, 6}, &texture, nullptr);
    EXPECT_EQ(sprite.getPosX(), 3);
    EXPECT_EQ(sprite.getPosY(), 4);
    EXPECT_EQ(sprite.getWidth(), 5);
    EXPECT_EQ(sprite.getHeight(), 6);
    const SDL_Rect clip = sprite.getSpriteClip();
    EXPECT_EQ(clip.x, 3);
    EXPECT_EQ(clip.y, 4);
    EXPECT_EQ(clip.w, 5);
    EXPECT_EQ(clip.h, 6);
    EXPECT_EQ(sprite.getTexture(), &texture);

    // The overload with separate numbers starts the clip at (0, 0) and takes only its size from
    // them. Running it on the same sprite also shows that the earlier clip and texture are
    // replaced.
    sprite.init(7, 8, 9, 10, nullptr, nullptr);
    const SDL_Rect fromOrigin = sprite.getSpriteClip();
    EXPECT_EQ(fromOrigin.x, 0);
    EXPECT_EQ(fromOrigin.y, 0);
    EXPECT_EQ(fromOrigin.w, 9);
    EXPECT_EQ(fromOrigin.h, 10);
    EXPECT_EQ(sprite.getPosX(), 7);
    EXPECT_EQ(sprite.getTexture(), nullptr);
}

// Width and height are reduced modulo 65536: 70000 - 65536 = 4464, and -1 becomes 65535. init must
// cut the same way as the setters.
TEST(Sprite, SizeKeepsTheLowSixteenBits) {
    const struct {
        int given;
        int kept;
    } cases[] = {{65535, 65535}, {65536, 0}, {65537, 1}, {70000, 4464}, {-1, 65535}};
    for (const auto& c : cases) {
        Sprite sprite;
        sprite.setWidth(c.given);
        sprite.setHeight(c.given);
        EXPECT_EQ(sprite.getWidth(), c.kept) << c.given;
        EXPECT_EQ(sprite.getHeight(), c.kept) << c.given;
        sprite.init(0, 0, c.given, c.given, nullptr, nullptr);
        EXPECT_EQ(sprite.getWidth(), c.kept) << c.given;
    }
}

TEST_F(SpriteDrawTest, SpriteDrawsItsClipAtItsPositionNotItsSize) {
    Sprite sprite;
    sprite.init(20, 30, 100, 100, &texture, renderer);  // a layout size larger than the clip
    sprite.setSpriteClip(0, 0, 2, 3);
    sprite.render();
    // The 2 x 3 clip fills x 20 to 21 and y 30 to 32; the pixels just past it stay black although
    // the sprite's size is 100 x 100.
    EXPECT_EQ(pixel(20, 30), RED);
    EXPECT_EQ(pixel(21, 32), GREEN);
    EXPECT_EQ(pixel(22, 30), BACKGROUND);
    EXPECT_EQ(pixel(20, 33), BACKGROUND);
}

// ---- MovingSprite ----

TEST(MovingSprite, MovesByThePreviousVelocityBeforeAccelerating) {
    MovingSprite sprite;
    sprite.init(0.0f, 10.0f, 8, 8, 1.0f, -1.0f, 0.5f, -0.5f, nullptr, nullptr);
    // Velocity runs 1, 1.5, 2, 2.5 over the four moves, so the position after three is 1 + 1.5 + 2
    // = 4.5. Accelerating first would already give 1.5 after one.
    const float expectedX[] = {0.0f, 1.0f, 2.5f, 4.5f};
    for (int step = 0; step < 4; step++) {
        EXPECT_FLOAT_EQ(sprite.getPosX(), expectedX[step]) << "after " << step << " moves";
        EXPECT_FLOAT_EQ(sprite.getPosY(), 10.0f - expectedX[step]) << "after " << step << " moves";
        // Moving after the checks lets the first pass test the untouched start; the fourth move
        // shows only in the velocity, 1 + 4 * 0.5 = 3.
        sprite.move();
    }
    EXPECT_FLOAT_EQ(sprite.getVelX(), 3.0f);
    EXPECT_FLOAT_EQ(sprite.getAccelY(), -0.5f);
}

TEST(MovingSprite, InitSetsEverythingAndTheClipFromTheOrigin) {
    MovingSprite sprite;
    sprite.setSpriteClip(5, 5, 5, 5);
    sprite.init(1.5f, 2.5f, 16, 24, 3.0f, 4.0f, 0.25f, 0.125f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(sprite.getPosX(), 1.5f);
    EXPECT_FLOAT_EQ(sprite.getPosY(), 2.5f);
    EXPECT_EQ(sprite.getWidth(), 16);
    EXPECT_EQ(sprite.getHeight(), 24);
    EXPECT_FLOAT_EQ(sprite.getVelX(), 3.0f);
    EXPECT_FLOAT_EQ(sprite.getVelY(), 4.0f);
    EXPECT_FLOAT_EQ(sprite.getAccelX(), 0.25f);
    EXPECT_FLOAT_EQ(sprite.getAccelY(), 0.125f);
    const SDL_Rect clip = sprite.getSpriteClip();
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.y, 0);
    EXPECT_EQ(clip.w, 16);
    EXPECT_EQ(clip.h, 24);
}

// Truncation and rounding down differ below zero: -0.5 is drawn at 0, not -1, and -3.9 at -3, not
// -4.
TEST_F(SpriteDrawTest, MovingSpriteDrawsAtThePositionTruncatedTowardZero) {
    const struct {
        float x;
        int drawnAt;
    } cases[] = {{-0.5f, 0}, {10.99f, 10}, {10.0f, 10}, {-1.5f, -1}, {-3.9f, -3}};
    for (const auto& c : cases) {
        clear(0, 0, 0);
        MovingSprite sprite;
        sprite.init(c.x, 50.0f, 8, 8, 0.0f, 0.0f, 0.0f, 0.0f, &texture, renderer);
        sprite.render();
        // The red column marks the left edge; off screen, the first visible column tells where it went.
        if (c.drawnAt >= 0) {
            EXPECT_EQ(pixel(c.drawnAt, 50), RED) << "x = " << c.x;
            EXPECT_EQ(pixel(c.drawnAt + 8, 50), BACKGROUND) << "x = " << c.x;
        } else {
            // At -1 the red column is off screen and image columns 1 to 7 fill x 0 to 6, so x 6 is
            // green and x 7 is black.
            EXPECT_EQ(pixel(0, 50), GREEN) << "x = " << c.x;
            EXPECT_EQ(pixel(c.drawnAt + 7, 50), GREEN) << "x = " << c.x;
            EXPECT_EQ(pixel(c.drawnAt + 8, 50), BACKGROUND) << "x = " << c.x;
        }
        // The integer position of Sprite plays no part.
        EXPECT_EQ(sprite.Sprite::getPosX(), 0);
    }
}

// ---- AnimatedSprite ----

// Frame f of every animation is the region with x = 10 * f, so a clip names its frame.
const int NONE = -1;
// A clip of zero width means no frame was put in it. Without that check it would pass for frame 0,
// whose x is 0 too.
int frameOf(AnimatedSprite& sprite) {
    return sprite.getSpriteClip().w == 0 ? NONE : sprite.getSpriteClip().x / 10;
}

void setUpAnimation(AnimatedSprite& sprite, Uint8 animation, Uint8 frames, Uint8 speed, bool loop) {
    for (Uint8 f = 0; f < frames; f++) sprite.setAnimationFrames(animation, f, f * 10, animation, 8, 8);
    sprite.setAnimationNumFrames(animation, frames);
    sprite.setAnimationSpeed(animation, speed);
    sprite.setAnimationLoop(animation, loop);
}

struct FrameCase {
    const char* name;
    Uint8 frames;
    Uint8 speed;
    bool loop;
    Uint16 startCounter;
    std::vector<int> shown;  // frame in the clip after each animate call
};

// The frame is counter / speed, and a call with a valid frame copies its region and advances the
// counter. With 3 frames at speed 2, counters 0 to 5 give 0, 0, 1, 1, 2, 2. Counter 6 gives 3,
// past the end, so the clip stays; a loop only resets the counter in that call, and frame 0
// appears on the next one.
TEST(AnimatedSprite, FrameSequences) {
    const FrameCase cases[] = {
        // The loop restarts one call late: the last frame stays for one more call.
        {"loop 3 frames speed 2", 3, 2, true, 0, {0, 0, 1, 1, 2, 2, 2, 0, 0, 1}},
        {"hold 3 frames speed 2", 3, 2, false, 0, {0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"loop 1 frame speed 1", 1, 1, true, 0, {0, 0, 0, 0}},
        {"loop 2 frames speed 1", 2, 1, true, 0, {0, 1, 1, 0, 1, 1, 0}},
        {"loop 2 frames speed 3", 2, 3, true, 0, {0, 0, 0, 1, 1, 1, 1, 0}},
        {"counter mid-animation", 3, 2, true, 3, {1, 2, 2, 2, 0}},
        // The frame is kept in 8 bits: counter 257 at speed 1 is frame 1, not past the end.
        {"frame wraps in 8 bits", 3, 1, false, 257, {1, 2, 2, 2}},
        // An animation without frames never shows anything.
        {"no frames", 0, 1, true, 0, {NONE, NONE, NONE}},
    };
    for (const FrameCase& c : cases) {
        AnimatedSprite sprite;
        setUpAnimation(sprite, 2, c.frames, c.speed, c.loop);
        // A start at 3 with speed 2 enters frame 1 halfway, so it shows for one call instead of
        // two.
        sprite.setAnimationCounter(c.startCounter);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); i++) {
            sprite.animate(2);
            shown.push_back(frameOf(sprite));
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// The counter belongs to the sprite, not to the animation. It stands at 3 on the switch: with 6
// frames that is frame 3; with 2 it is past the end, so the old clip stays for that call.
TEST(AnimatedSprite, SwitchingAnimationKeepsTheCounter) {
    const struct {
        const char* name;
        Uint8 frames;
        bool loop;
        int firstShown;   // clip after the first call on the new animation
        int secondShown;  // and after the second
    } cases[] = {
        {"long enough: continues at the counter's frame", 6, true, 3, 4},
        {"too short, loop: keeps the old clip one call, then frame 0", 2, true, 2, 0},
        {"too short, no loop: keeps the old clip", 2, false, 2, 2},
    };
    for (const auto& c : cases) {
        AnimatedSprite sprite;
        setUpAnimation(sprite, 0, 5, 1, true);
        setUpAnimation(sprite, 1, c.frames, 1, c.loop);
        for (int i = 0; i < 3; i++) sprite.animate(0);  // frames 0, 1, 2 of animation 0; counter 3
        ASSERT_EQ(frameOf(sprite), 2);
        const Sint32 oldRow = sprite.getSpriteClip().y;
        sprite.animate(1);
        EXPECT_EQ(frameOf(sprite), c.firstShown) << c.name;
        // Frame 2 alone could belong to either animation; the row in y settles it, 0 for the old
        // one and 1 for the new.
        if (c.firstShown == 2) {
            EXPECT_EQ(sprite.getSpriteClip().y, oldRow) << c.name << ": still the clip of animation 0";
        }
        sprite.animate(1);
        EXPECT_EQ(frameOf(sprite), c.secondShown) << c.name;
    }
}

TEST(AnimatedSprite, CurrentFrameDoesNotSteerAnimate) {
    AnimatedSprite sprite;
    setUpAnimation(sprite, 0, 4, 1, true);
    sprite.animate(0);
    // The counter is 1 after the first call, so frame 1 comes next whatever the current frame was
    // set to. Resetting the counter is what leads back to frame 0.
    sprite.setCurrentFrame(3);
    sprite.animate(0);
    EXPECT_EQ(frameOf(sprite), 1);
    sprite.setAnimationCounter(0);
    sprite.animate(0);
    EXPECT_EQ(frameOf(sprite), 0);
}

TEST(AnimatedSprite, AnimationWithoutSpeedLeavesTheSpriteAsItIs) {
    AnimatedSprite sprite;
    setUpAnimation(sprite, 0, 3, 0, true);
    // Speed 0 gives no frame to work out from the counter. The animation's frames have x 0, 10 and
    // 20, so a clip at 70 shows any change.
    sprite.setSpriteClip(70, 0, 8, 8);
    sprite.animate(0);
    sprite.animate(0);
    EXPECT_EQ(frameOf(sprite), 7);
}

TEST(AnimatedSprite, InitEmptiesTheTableButKeepsPlaceAndMotion) {
    AnimatedSprite sprite;
    sprite.setPosX(12.5f);
    sprite.setVelY(-2.0f);
    sprite.setWidth(16);
    setUpAnimation(sprite, 19, 20, 1, false);
    // The clip is the sprite's own copy of frame 19, x 190, so it outlives the emptied table.
    sprite.setSpriteClip(sprite.getAnimationClip(19, 19));
    sprite.init(nullptr, nullptr);

    EXPECT_FLOAT_EQ(sprite.getPosX(), 12.5f);
    EXPECT_FLOAT_EQ(sprite.getVelY(), -2.0f);
    EXPECT_EQ(sprite.getWidth(), 16);
    EXPECT_EQ(sprite.getSpriteClip().x, 190);
    const SDL_Rect frame = sprite.getAnimationClip(19, 19);
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    EXPECT_EQ(frame.w, 0);
    EXPECT_EQ(frame.h, 0);
    // Emptied, and looping again: a frameless animation at speed 1 never changes the clip.
    sprite.setAnimationSpeed(19, 1);
    sprite.animate(19);
    EXPECT_EQ(sprite.getSpriteClip().x, 190);
}

// A prepared table given to init must leave the sprite exactly as init followed by setting each
// animation would, also over a sprite whose earlier table was longer and had more frames.
TEST(AnimatedSprite, InitFromATableEqualsInitThenSettingEachAnimation) {
    struct AnimationRow {
        Uint8 frames;
        Uint8 speed;
        bool loop;
    };
    const std::vector<std::vector<AnimationRow>> tables = {
        {{10, 10, true}, {12, 5, false}, {10, 20, true}},  // a balloon's
        {{3, 2, false}},
        {{0, 1, true}, {20, 1, true}},
        {},
    };
    for (size_t t = 0; t < tables.size(); t++) {
        SCOPED_TRACE("table " + std::to_string(t));
        const std::vector<AnimationRow>& rows = tables[t];
        std::vector<AnimatedSprite::Animation> table(rows.size());
        for (size_t a = 0; a < rows.size(); a++) {
            AnimatedSprite::Animation& to = table[a];
            for (Uint8 f = 0; f < rows[a].frames; f++) to.frames[f] = SDL_Rect{f * 10, int(a), 8, 8};
            to.numFrames = rows[a].frames;
            to.speed = rows[a].speed;
            to.loop = rows[a].loop;
            to.framesSet = rows[a].frames;
        }
        for (bool earlierTable : {false, true}) {
            AnimatedSprite expected;
            AnimatedSprite fromTable;
            if (earlierTable) {
                for (AnimatedSprite* s : {&expected, &fromTable}) {
                    // Five animations are more than any table above has, and most rows there have
                    // fewer than 20 frames, so leftovers past the new table's end would show in
                    // the comparison.
                    for (Uint8 a = 0; a < 5; a++) setUpAnimation(*s, a, 20, 3, false);
                    s->setAnimationCounter(17);
                }
            }
            expected.init(nullptr, nullptr);
            for (size_t a = 0; a < rows.size(); a++) {
                for (Uint8 f = 0; f < rows[a].frames; f++) expected.setAnimationFrames(Uint8(a), f, f * 10, int(a), 8, 8);
                expected.setAnimationNumFrames(Uint8(a), rows[a].frames);
                expected.setAnimationSpeed(Uint8(a), rows[a].speed);
                expected.setAnimationLoop(Uint8(a), rows[a].loop);
            }
            fromTable.init(nullptr, nullptr, table.data(), Uint8(table.size()));

            for (Uint8 a = 0; a < MAX_ANIMATIONS; a++) {
                for (Uint8 f = 0; f < MAX_ANIMATION_FRAMES; f++) {
                    const SDL_Rect e = expected.getAnimationClip(a, f);
                    const SDL_Rect g = fromTable.getAnimationClip(a, f);
                    ASSERT_TRUE(e.x == g.x && e.y == g.y && e.w == g.w && e.h == g.h)
                        << "animation " << int(a) << " frame " << int(f) << (earlierTable ? " over a longer table" : "");
                }
                // Count, speed and looping show in the frames that animate picks; an empty animation
                // that was given a speed shows that it loops by keeping the clip.
                for (AnimatedSprite* s : {&expected, &fromTable}) {
                    // Both sprites start each animation at counter 0 with a clip that matches no
                    // frame, as the frames' x values are multiples of 10; an untouched clip is
                    // therefore visible.
                    s->setAnimationCounter(0);
                    s->setSpriteClip(99, 99, 1, 1);
                }
                // Animations past the table's end get a speed, because without one animate would
                // leave the clip alone whatever their frame count is.
                if (a >= rows.size()) {
                    expected.setAnimationSpeed(a, 1);
                    fromTable.setAnimationSpeed(a, 1);
                }
                // Fifty calls take the 20-frame row at speed 1 through two restarts, each cycle
                // lasting 20 calls plus the one held, and leave the 3-frame row holding its last
                // frame.
                for (int call = 0; call < 50; call++) {
                    expected.animate(a);
                    fromTable.animate(a);
                    const SDL_Rect e = expected.getSpriteClip();
                    const SDL_Rect g = fromTable.getSpriteClip();
                    ASSERT_TRUE(e.x == g.x && e.y == g.y && e.w == g.w && e.h == g.h)
                        << "animation " << int(a) << " call " << call;
                }
            }
        }
    }
}

TEST_F(SpriteDrawTest, AnimatedSpriteDrawsTheFrameThatAnimatePicked) {
    AnimatedSprite sprite;
    // init empties the animation table, so it has to come before the frames are set.
    sprite.init(&texture, renderer);
    sprite.setPosX(40.0f);
    sprite.setPosY(40.0f);
    sprite.setAnimationFrames(0, 0, 0, 0, 1, 1);  // the red column
    sprite.setAnimationFrames(0, 1, 1, 0, 1, 1);  // green
    sprite.setAnimationNumFrames(0, 2);
    sprite.setAnimationSpeed(0, 1);
    sprite.animate(0);
    sprite.render();
    EXPECT_EQ(pixel(40, 40), RED);
    sprite.animate(0);
    sprite.render();
    EXPECT_EQ(pixel(40, 40), GREEN);
    EXPECT_EQ(pixel(41, 40), BACKGROUND);
}

// Every sprite is drawn every frame: none of them may touch the heap to do it.
TEST_F(SpriteDrawTest, DrawingAndSteppingAllocateNothing) {
    Sprite sprite;
    sprite.init(0, 0, 8, 8, &texture, renderer);
    MovingSprite moving;
    moving.init(1.5f, 2.5f, 8, 8, 1.0f, 0.0f, 0.0f, 0.0f, &texture, renderer);
    AnimatedSprite animated;
    animated.init(&texture, renderer);
    animated.setAnimationFrames(0, 0, 0, 0, 4, 4);
    animated.setAnimationNumFrames(0, 1);
    animated.setAnimationSpeed(0, 1);
    SmartSprite smart;
    smart.init(&texture, renderer);
    smart.setSpriteClip(0, 0, 4, 4);
    smart.setVelX(1.0f);
    // Ten steps of 1 stay well short of 100. On arrival, with no id and no time set, the sprite
    // would switch itself off and no longer be drawn.
    smart.setDestX(100);
    smart.setEnabled(true);

    // Counting starts after the set-up, so allocations made by loading and init are left out.
    AllocationCount allocations;
    for (int frame = 0; frame < 10; frame++) {
        sprite.render();
        moving.move();
        moving.render();
        animated.animate(0);
        animated.render();
        smart.update();
        smart.render();
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
