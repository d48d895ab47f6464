// SPDX-License-Identifier: MIT
// The play field: the frozen start, the background with its cross-fade and bands, the score board,
// the messages and the death blinds, read back from the back buffer as the game loop draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/gamedirector.h"
#include "gfx/ltexture.h"
#include "gfx/movingsprite.h"
#include "gfx/smartsprite.h"
#include "gfx/sprite.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/player.h"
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

    // A reference drawing of a text straight from the font sheet, without the game's writer: each
    // character's cell copied one cell after the other, as the fixed fonts lay text out.
    void sheetText(Uint8 font, int x, int y, const std::string& text) {
        LTexture* sheet = game().mTexture[font].texture;
        for (size_t i = 0; i < text.size(); i++) {
            const int cell = static_cast<Uint8>(text[i]) - TEXT_FIRST_CHAR;
            SDL_Rect clip = {cell % TEXT_SHEET_COLUMNS * BLOCK, cell / TEXT_SHEET_COLUMNS * BLOCK, BLOCK, BLOCK};
            sheet->render(game().mRenderer, x + static_cast<int>(i) * BLOCK, y, &clip);
        }
    }
    // A play message as a player reads it: white, centred on the screen, over a black copy one
    // pixel right and below.
    void sheetMessage(int y, const std::string& text) {
        const int left = static_cast<int>(SCREEN_CENTER_X) - static_cast<int>(text.size()) * BLOCK / 2;
        sheetText(TEXTURE_FONT_BLACK, left + MESSAGE_SHADOW_OFFSET, y + MESSAGE_SHADOW_OFFSET, text);
        sheetText(TEXTURE_FONT_WHITE, left, y, text);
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

TEST_F(PlayFieldTest, TheKeptBackdropFollowsTheScoreBothWaysAndANewLoad) {
    SKIP_WITHOUT_ART();
    // Each drawing against one whose backdrop is laid anew: the kept one may never show the
    // alpha of an earlier frame, whichever way the score goes, nor outlive the play media.
    const Uint32 STEP = BACKGROUND_FADE_SCORE_STEP;
    const Uint32 scores[] = {0, STEP * 100, STEP * 100 + STEP - 1, 0, STEP * 255, STEP * 100};
    for (Uint32 score : scores) {
        SCOPED_TRACE(score);
        game().setScore(score);
        const Screen kept = draw();
        game().mBackdropAlpha = BACKDROP_NOT_DRAWN;
        EXPECT_EQ(differences(kept, draw(), 0, SCREEN_HEIGHT), 0);
    }
    const Screen before = draw();
    captureStdout([&] {
        game().unLoadMedia(GAME_STATE_PLAYING);
        game().loadMedia(GAME_STATE_PLAYING);
    });
    EXPECT_EQ(game().mBackdropAlpha, BACKDROP_NOT_DRAWN);
    EXPECT_EQ(differences(before, draw(), 0, SCREEN_HEIGHT), 0);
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

TEST_F(PlayFieldTest, ScoreBoardShowsTheScoreTheMultiplierAndTheHighScore) {
    SKIP_WITHOUT_ART();
    struct Case {
        const char* name;
        std::function<void()> play;
        std::string score, multiplier, hiScore;
    } cases[] = {
        {"a new game", [&] { game().setHiScore(DEFAULT_HISCORE); }, "000000", "1.0", "010000"},
        {"a shot past the high score",
         [&] {
             game().setHiScore(300);
             game().resetBalloons();
             shootAt(placeBalloon(BALLOON_4, 100.0f, 40));
             tick();
         },
         "000440", "1.1", "000440"},
        {"more than six digits",
         [&] {
             game().setHiScore(2000000);
             game().mPlayer->setScore(1234567);
             game().setScore(1234567);
             game().mPlayer->setScoreMultiplier(5.0999975f);
         },
         "1234567", "5.0", "2000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().init(true);
        game().mPlayFieldDrawOnly = false;
        c.play();
        const Screen board = draw();

        // Below the field there is only the background and the board.
        struct Line {
            int x, y;
            std::string text;
        } lines[] = {
            {SCORE_WORD_X, SCORE_WORD_Y, "SCORE"},          {SCORE_NUMBER_X, SCORE_NUMBER_Y, c.score},
            {MULTIPLIER_WORD_X, MULTIPLIER_WORD_Y, "MULT"}, {MULTIPLIER_NUMBER_X, MULTIPLIER_NUMBER_Y, c.multiplier},
            {HISCORE_WORD_X, HISCORE_WORD_Y, "HI-SCORE"},   {HISCORE_NUMBER_X, HISCORE_NUMBER_Y, c.hiScore},
        };
        rewindBands();
        const Screen background = drawn([&] { game().renderBackground(); });
        rewindBands();
        const Screen reference = drawn([&] {
            game().renderBackground();
            for (const Line& l : lines) sheetText(TEXTURE_FONT_WHITE, l.x, l.y, l.text);
        });
        for (const Line& l : lines) {
            const int right = l.x + static_cast<int>(l.text.size()) * BLOCK;
            ASSERT_GT(differences(reference, background, l.y, l.y + BLOCK, l.x, right), 0) << l.text << " has no ink";
            EXPECT_EQ(differences(board, reference, l.y, l.y + BLOCK, l.x, right), 0) << "where " << l.text << " belongs";
        }
        EXPECT_EQ(differences(board, reference, PLAY_AREA_BOTTOM, SCREEN_HEIGHT), 0);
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

TEST_F(PlayFieldTest, PlayMessagesSayWhatIsGoingOn) {
    SKIP_WITHOUT_ART();
    struct Case {
        const char* name;
        std::function<void(bool shown)> show;
        int y;
        std::string text;
    } cases[] = {
        {"stage",
         [&](bool shown) {
             game().mGame.stage = 3;
             game().mStageCounter = shown ? 100 : 0;
         },
         static_cast<int>(game().mStagePath[99]), "STAGE 3"},
        {"two-digit stage",
         [&](bool shown) {
             game().mGame.stage = 12;
             game().mStageCounter = shown ? 100 : 0;
         },
         static_cast<int>(game().mStagePath[99]), "STAGE 12"},
        {"time stop",
         [&](bool shown) {
             game().mTimeStopped = shown;
             game().mTimeStoppedTimer = 257;
         },
         MESSAGE_Y, "Time Stopped: 25"},
        {"time stop running out",
         [&](bool shown) {
             game().mTimeStopped = shown;
             game().mTimeStoppedTimer = 7;
         },
         MESSAGE_Y, "Time Stopped: 0"},
        {"demo",
         [&](bool shown) {
             game().mDemo.enabled = true;
             game().mDemo.counter = shown ? 15 : 14;
         },
         MESSAGE_Y, "D E M O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().init(true);
        game().mPlayFieldDrawOnly = false;
        c.show(true);
        const Screen shown = draw();
        c.show(false);
        const Screen plain = draw();
        rewindBands();
        const Screen reference = drawn([&] {
            game().renderPlayField();
            sheetMessage(c.y, c.text);
        });
        ASSERT_GT(differences(reference, plain, 0, SCREEN_HEIGHT), 0) << "the reference has no ink";
        EXPECT_EQ(differences(shown, reference, 0, SCREEN_HEIGHT), 0) << c.text;
    }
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
    // The credits sit inside the demo's own panel, one clear line each: the font's white lies
    // within the panel's frame, each line centred, with blank rows between the two.
    const Rgba white{255, 255, 255, 255};
    const int width = static_cast<int>(SCREEN_WIDTH), height = static_cast<int>(SCREEN_HEIGHT);
    int lastRowOfFirst = -1, firstRowOfSecond = height;
    for (int row : {DEMO_CREDITS_FIRST_Y, DEMO_CREDITS_SECOND_Y}) {
        int minX = width, maxX = -1;
        for (int y = row; y < row + 8; y++) {
            for (int x = 0; x < width; x++) {
                if (!(hidden.at(x, y) == white)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                if (row == DEMO_CREDITS_FIRST_Y) {
                    lastRowOfFirst = std::max(lastRowOfFirst, y);
                } else {
                    firstRowOfSecond = std::min(firstRowOfSecond, y);
                }
            }
        }
        ASSERT_GE(maxX, 0) << "no credit at row " << row;
        EXPECT_NEAR((minX + maxX) / 2.0, 128.0, 4.0) << "row " << row;
        EXPECT_GT(minX, DEMO_PANEL_LEFT) << "row " << row;
        EXPECT_LT(maxX, DEMO_PANEL_RIGHT) << "row " << row;
        EXPECT_GT(row, DEMO_PANEL_TOP);
        EXPECT_LT(row + 7, DEMO_PANEL_BOTTOM);
    }
    EXPECT_GE(firstRowOfSecond - lastRowOfFirst - 1, 2) << "the two lines of credits touch";
    // Nothing white of the credits falls outside the panel.
    for (int y = static_cast<int>(PLAY_AREA_BOTTOM); y < height; y++) {
        for (int x = 0; x < width; x++) {
            bool inside = x > DEMO_PANEL_LEFT && x < DEMO_PANEL_RIGHT && y > DEMO_PANEL_TOP && y < DEMO_PANEL_BOTTOM;
            if (!inside) {
                EXPECT_FALSE(hidden.at(x, y) == white) << x << "," << y;
            }
        }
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
