// SPDX-License-Identifier: MIT
// The play field: the frozen start, the background with its cross-fade and bands, the score board,
// the messages and the death blinds, read back from the back buffer as the game loop draws them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "balloon.h"
#include "bullet.h"
#include "gamedirector.h"
#include "ltexture.h"
#include "movingsprite.h"
#include "player.h"
#include "smartsprite.h"
#include "sprite.h"
#include "support/play.h"

namespace {

bool bright(const Rgba& c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

bool dark(const Rgba& c) {
    return c.r < 60 && c.g < 60 && c.b < 60;
}

}  // namespace

// What these tests look at is the game's own art.
#define SKIP_WITHOUT_ART()                                                              \
    do {                                                                                \
        if (!realGraphics) GTEST_SKIP() << "the game's pictures are not built yet";     \
    } while (0)

class PlayFieldTest : public PlayTest {
protected:
    // Draws with the bands put back first, so two drawings differ only by what a test changed.
    Screen draw() {
        rewindBands();
        return drawPlayField();
    }

    static int differences(const Screen& a, const Screen& b, int top, int bottom, int left = 0, int right = 256) {
        int n = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = left; x < right; x++) n += a.at(x, y) == b.at(x, y) ? 0 : 1;
        }
        return n;
    }
};

TEST_F(PlayFieldTest, NothingMovesWhileTheStartBannerCrosses) {
    game().init(true);
    ASSERT_TRUE(game().isPlayFieldDrawOnly());
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_W);
    press(SDL_SCANCODE_ESCAPE);
    tick(184);
    release(SDL_SCANCODE_ESCAPE);
    tick();
    EXPECT_FALSE(game().mStartBanner->isEnabled());  // passed 256 on its 185th update
    EXPECT_EQ(game().mPlayer->getPosX(), 116);
    EXPECT_EQ(game().mBalloon[0]->getPosY(), 8);
    EXPECT_TRUE(game().mBalloon[0]->isBeingCreated());
    for (Bullet* b : game().mBullet) EXPECT_FALSE(b->isActive());
    EXPECT_FALSE(game().mGamePaused);
    EXPECT_EQ(game().mDemo.counter, 0);

    // The next drawing notices the banner has gone and play starts with the next tick.
    EXPECT_TRUE(game().isPlayFieldDrawOnly());
    draw();
    EXPECT_FALSE(game().isPlayFieldDrawOnly());
    tick();
    EXPECT_EQ(game().mPlayer->getPosX(), 114);  // 116 - 1.5, truncated
}

TEST_F(PlayFieldTest, AGameLeftAloneEndsInTheGameOverScreen) {
    // From the reset: the banner crosses, the balloons come down on the idle player, the death
    // sequence runs, and 351 ticks after the death the game-over screen is due.
    game().init(true);
    int ticks = 0;
    int deathTick = -1;
    while (game().getGameStatus() == GAME_STATE_PLAYING && ticks < 20000) {
        tick();
        ticks++;
        if (deathTick < 0 && !game().mPlayer->isAlive()) deathTick = ticks;
        // Drawing clears the frozen start; later a frame now and then keeps the test quick.
        if (game().isPlayFieldDrawOnly() || ticks % 50 == 0) drawPlayField();
    }
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_GAME_OVER_SCREEN);
    ASSERT_GT(deathTick, 185);
    EXPECT_EQ(ticks - deathTick, 351);
    EXPECT_EQ(game().mScore, 0u);
}

TEST_F(PlayFieldTest, LeftBackdropFadesOutAsTheScoreGrows) {
    SKIP_WITHOUT_ART();
    game().setScore(0);
    const Screen left = draw();
    game().setScore(392 * 255);
    const Screen right = draw();
    game().setScore(392 * 255 + 100000);
    EXPECT_EQ(differences(right, draw(), 0, PLAY_AREA_BOTTOM), 0);  // fully transparent from 99 960 on

    // Wherever the backdrop shows, on the way the two backdrops blend by the left one's alpha.
    game().setScore(392 * 64);  // alpha 191
    const Screen half = draw();
    // At 0 points it is the left picture of the background sheet's lower half that shows.
    SDL_Rect leftClip = {0, 192, 256, 192};
    const Screen leftPicture = drawn([&] {
        game().mTexture[TEXTURE_GAME_BG].texture->render(game().mRenderer, 0, 0, &leftClip);
    });
    int blended = 0;
    for (int y = 0; y < static_cast<int>(PLAY_AREA_BOTTOM); y++) {
        for (int x = 0; x < 256; x++) {
            const Rgba a = left.at(x, y);
            const Rgba b = right.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60) continue;
            EXPECT_EQ(a, leftPicture.at(x, y)) << x << "," << y;
            const Rgba h = half.at(x, y);
            EXPECT_NEAR(h.r, (a.r * 191 + b.r * 64) / 255.0, 3) << x << "," << y;
            EXPECT_NEAR(h.g, (a.g * 191 + b.g * 64) / 255.0, 3) << x << "," << y;
            EXPECT_NEAR(h.b, (a.b * 191 + b.b * 64) / 255.0, 3) << x << "," << y;
            blended++;
        }
    }
    EXPECT_GT(blended, 100);
}

TEST_F(PlayFieldTest, BandsWrapOnlyOnceFullyOffScreen) {
    struct Case {
        float before;
        float after;
    } cases[] = {{-255.95f, 256.0f}, {-255.9f, -256.0f}, {10.0f, 9.9f}};
    for (const Case& c : cases) {
        rewindBands();
        game().mScrollFastA->setPosX(c.before);
        game().updateBackground();
        EXPECT_NEAR(game().mScrollFastA->getPosX(), c.after, 0.001f) << c.before;
    }
}

TEST_F(PlayFieldTest, GroundStripSwitchesEvery20Ticks) {
    struct Case {
        Uint32 counter;
        int row;
    } cases[] = {{0, 85}, {19, 85}, {20, 91}, {39, 91}, {40, 85}};
    for (const Case& c : cases) {
        game().mGameCounter = c.counter;
        game().updateBackground();
        EXPECT_EQ(game().mGroundStrip->getSpriteClip().y, c.row) << c.counter;
        EXPECT_EQ(game().mGroundStrip->getSpriteClip().h, 6);
    }
}

TEST_F(PlayFieldTest, MultiplierIsCutToThreeCharacters) {
    SKIP_WITHOUT_ART();
    const int top = MULTIPLIER_NUMBER_Y;
    const int bottom = MULTIPLIER_NUMBER_Y + 8;
    game().mPlayer->setScoreMultiplier(5.0f);
    const Screen five = draw();
    game().mPlayer->setScoreMultiplier(5.0999975f);
    EXPECT_EQ(differences(five, draw(), top, bottom), 0);
    game().mPlayer->setScoreMultiplier(1.5f);
    EXPECT_GT(differences(five, draw(), top, bottom), 0);
}

TEST_F(PlayFieldTest, MessagesHaveAShadowOnePixelRightAndBelow) {
    SKIP_WITHOUT_ART();
    game().mGame.stage = 2;
    game().mStageCounter = 0;
    const Screen plain = draw();
    game().mStageCounter = 100;  // path index 99: the message is at row 23
    const Screen message = draw();

    int bestX = -1, bestY = -1;
    bool whiteOverShadow = false;
    for (int y = 0; y < static_cast<int>(PLAY_AREA_BOTTOM) - 1; y++) {
        for (int x = 1; x < 255; x++) {
            if (message.at(x, y) == plain.at(x, y) || !bright(message.at(x, y))) continue;
            EXPECT_GE(y, 23);
            EXPECT_LT(y, 31);
            if (x + y > bestX + bestY) {
                bestX = x;
                bestY = y;
            }
            if (y > 0 && bright(message.at(x - 1, y - 1)) && !(message.at(x - 1, y - 1) == plain.at(x - 1, y - 1)))
                whiteOverShadow = true;
        }
    }
    ASSERT_GE(bestX, 0) << "no message drawn";
    // Past the white text's lowest-right pixel only its shadow is left.
    EXPECT_TRUE(dark(message.at(bestX + 1, bestY + 1))) << message.at(bestX + 1, bestY + 1);
    // The white text is drawn over its own shadow.
    EXPECT_TRUE(whiteOverShadow);
}

TEST_F(PlayFieldTest, StageMessageFollowsItsPathAsTheCounterRunsDown) {
    SKIP_WITHOUT_ART();
    game().mGame.stage = 3;
    game().mStageCounter = 0;
    const Screen plain = draw();
    auto topRow = [&](Uint8 counter) {
        game().mStageCounter = counter;
        const Screen screen = draw();
        for (int y = 0; y < static_cast<int>(PLAY_AREA_BOTTOM); y++) {
            for (int x = 0; x < 256; x++) {
                if (!(screen.at(x, y) == plain.at(x, y))) return y;
            }
        }
        return -1;
    };
    const int top = topRow(100);  // path index 99, row 23
    ASSERT_GE(top, 23);
    for (Uint8 counter : {21, 31, 51, 181}) {
        const int expected = static_cast<int>(game().mStagePath[counter - 1]) - 23;
        EXPECT_EQ(topRow(counter) - top, expected) << "counter " << int(counter);
    }
}

TEST_F(PlayFieldTest, TimeStopMessageBlinksInItsLast100Ticks) {
    SKIP_WITHOUT_ART();
    game().mTimeStopped = false;
    const Screen none = draw();
    struct Case {
        Uint16 timer;
        bool shown;
    } cases[] = {{250, true}, {101, true}, {100, false}, {95, true}, {94, false}, {9, true}, {4, false}};
    game().mTimeStopped = true;
    for (const Case& c : cases) {
        game().mTimeStoppedTimer = c.timer;
        EXPECT_EQ(differences(none, draw(), MESSAGE_Y, MESSAGE_Y + 9) > 0, c.shown) << c.timer;
    }
}

TEST_F(PlayFieldTest, DemoShowsBlinkingBannerAndCreditsInsteadOfTheScoreBoard) {
    SKIP_WITHOUT_ART();
    const Screen play = draw();
    game().mDemo.enabled = true;
    game().mDemo.counter = 14;
    const Screen hidden = draw();
    game().mDemo.counter = 15;
    const Screen shown = draw();

    EXPECT_EQ(differences(play, hidden, MESSAGE_Y, MESSAGE_Y + 9), 0);
    EXPECT_GT(differences(play, shown, MESSAGE_Y, MESSAGE_Y + 9), 0);

    // "SCORE" is gone from its place; the credits are centred in the score-board rows.
    rewindBands();
    const Screen background = drawn([this] { game().renderBackground(); });
    EXPECT_GT(differences(play, background, SCORE_WORD_Y, SCORE_WORD_Y + 8, SCORE_WORD_X, SCORE_WORD_X + 40), 0);
    EXPECT_EQ(differences(hidden, background, SCORE_WORD_Y, SCORE_WORD_Y + 8, SCORE_WORD_X, SCORE_WORD_X + 40), 0);
    for (int row : {DEMO_CREDITS_FIRST_Y, DEMO_CREDITS_SECOND_Y}) {
        int minX = 256, maxX = -1;
        for (int y = row; y < row + 8; y++) {
            for (int x = 0; x < 256; x++) {
                if (hidden.at(x, y) == background.at(x, y)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        ASSERT_GE(maxX, 0) << "no credit at row " << row;
        EXPECT_NEAR((minX + maxX) / 2.0, 128.0, 4.0) << "row " << row;
    }
}

TEST_F(PlayFieldTest, DeathBlindsCloseFromTheTopOfEachBand) {
    SKIP_WITHOUT_ART();
    const Rgba blind{39, 39, 54, 255};
    game().mPlayer->setAlive(false);
    struct Case {
        Uint16 counter;
        int y;
        bool covered;
    } cases[] = {
        {150, 0, false}, {149, 0, false}, {147, 0, true},  {147, 1, false}, {120, 9, true},  {120, 10, false},
        {120, 22, true}, {120, 23, false}, {120, 48, true}, {120, 64, false}, {0, 95, true},  {0, 159, true},
        {0, 191, true},
    };
    for (const Case& c : cases) {
        game().mDeathCounter = c.counter;
        const Screen screen = draw();
        EXPECT_EQ(screen.at(2, c.y) == blind, c.covered) << "counter " << c.counter << " row " << c.y;
    }
    // The score board stays readable over the closed blinds.
    game().mDeathCounter = 0;
    const Screen closed = draw();
    EXPECT_GT(differences(closed, Screen{std::vector<Rgba>(SCREEN_WIDTH * SCREEN_HEIGHT, blind)}, SCORE_WORD_Y,
                          SCORE_WORD_Y + 8),
              0);
}

TEST_F(PlayFieldTest, DebugOverlayOnlyWhenSwitchedOn) {
    SKIP_WITHOUT_ART();
    const Screen off = draw();
    game().mDebugMode = true;
    const Screen on = draw();
    EXPECT_GT(differences(off, on, 0, 8), 0);
    game().mDebugMode = false;
    EXPECT_EQ(differences(off, draw(), 0, PLAY_AREA_BOTTOM), 0);
}
