// SPDX-License-Identifier: MIT
// The rules of play: pools and collisions, score, items, difficulty, death, input and the demo.
// Play is deterministic, so each test starts from a fresh game and drives it tick by tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/smartsprite.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/item.h"
#include "play/player.h"
#include "support/audio_fixtures.h"
#include "support/play.h"
#include "support/soundprobe.h"

// ---- Collision test and score text (no director needed) -------------------------------------

TEST(CollisionTest, CirclesThatOnlyTouchDoNotCollide) {
    struct Case {
        Uint16 dx;
        bool collide;
    } cases[] = {{23, false}, {22, true}, {24, false}, {0, true}};
    for (const Case& c : cases) {
        Circle bullet{100, 50, 5};
        Circle balloon{static_cast<Uint16>(100 + c.dx), 50, 18};
        EXPECT_EQ(checkCollision(bullet, balloon), c.collide) << "centres " << c.dx << " apart";
        EXPECT_EQ(checkCollision(balloon, bullet), c.collide);
    }
    EXPECT_DOUBLE_EQ(distanceSquared(3, 4, 0, 0), 25.0);
    // A collider that wrapped past 0 (a shot just above the top edge) is 65535 away, whose square
    // is past a 32-bit int.
    EXPECT_DOUBLE_EQ(distanceSquared(0, 0, 65535, 65535), 2.0 * 65535.0 * 65535.0);
    Circle wrapped{100, 65535, 5};
    Circle balloon{100, 50, 18};
    EXPECT_FALSE(checkCollision(wrapped, balloon));
}

using RulesTest = PlayTest;

TEST_F(RulesTest, ScoreTextIsPaddedToSixDigitsButNeverCut) {
    EXPECT_EQ(game().updateScoreText(0), "000000");
    EXPECT_EQ(game().updateScoreText(123), "000123");
    EXPECT_EQ(game().updateScoreText(99999), "099999");
    EXPECT_EQ(game().updateScoreText(100000), "100000");
    EXPECT_EQ(game().updateScoreText(1234567), "1234567");
}

// ---- Pools ----------------------------------------------------------------------------------

TEST_F(RulesTest, FullBalloonPoolPutsBothChildrenIntoSlotZero) {
    game().resetBalloons();
    for (int i = 0; i < MAX_BALLOONS; i++) placeBalloon(BALLOON_1, 10.0f, 10);
    Balloon* parent = game().mBalloon[40];
    parent->init(100.0f, 50, BALLOON_2, BALLON_VELX_POSITIVE, 0, game().mTexture[TEXTURE_BALLOON].texture,
                 game().mRenderer);
    EXPECT_EQ(game().getBallonFreeIndex(), 0);

    game().popBalloon(40);

    // The second child replaced the first in slot 0; the parent pops in its own slot.
    EXPECT_EQ(game().mBalloon[0]->getKind(), BALLOON_1);
    EXPECT_EQ(game().mBalloon[0]->getPosY(), 50);
    EXPECT_TRUE(game().mBalloon[40]->isPopping());
    EXPECT_EQ(activeBalloons(), MAX_BALLOONS);
}

// A full pool is known from the kept count of active balloons, without a search: a count that
// drifted from the slots would put a child into slot 0 while a slot is free, or search a full pool.
TEST_F(RulesTest, FreeBalloonSlotIsTheLowestFreeOneUntilThePoolIsFull) {
    LTexture* texture = game().mTexture[TEXTURE_BALLOON].texture;
    for (Uint8 freed : {0, 40, 74}) {
        SCOPED_TRACE(int(freed));
        game().resetBalloons();
        for (int i = 0; i < MAX_BALLOONS; i++) placeBalloon(BALLOON_1, 10.0f, 10);
        ASSERT_EQ(game().countBalloons(), MAX_BALLOONS);
        game().mBalloon[freed]->erase();
        EXPECT_EQ(game().countBalloons(), MAX_BALLOONS - 1);
        EXPECT_EQ(game().getBallonFreeIndex(), freed);
        EXPECT_EQ(game().createNewBalloon(0.0f, 20, BALLOON_2, BALLON_VELX_POSITIVE, 0, texture), freed);
        EXPECT_EQ(game().countBalloons(), MAX_BALLOONS);
        // Full again: slot 0 is replaced and the count stays.
        EXPECT_EQ(game().createNewBalloon(0.0f, 20, BALLOON_3, BALLON_VELX_POSITIVE, 0, texture), 0);
        EXPECT_EQ(game().mBalloon[0]->getKind(), BALLOON_3);
        EXPECT_EQ(game().countBalloons(), MAX_BALLOONS);
    }
}

TEST_F(RulesTest, ActiveBalloonCountFollowsEveryWayASlotIsTakenOrFreed) {
    // Random operations on the pool, with the field often full: after each one the kept count
    // matches the slots and the free slot is the lowest free one (0 when none is).
    LTexture* texture = game().mTexture[TEXTURE_BALLOON].texture;
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(range));
    };
    makePlayerInvulnerable();
    int fullSeen = 0;
    for (int step = 0; step < 3000; step++) {
        const Uint8 slot = Uint8(next(MAX_BALLOONS));
        switch (next(10)) {
            case 0:
            case 1:
            case 2:  // a newcomer or a child, also into a full pool
                game().createNewBalloon(float(next(200)), next(120), Uint8(BALLOON_1 + next(4)),
                                        BALLON_VELX_POSITIVE, Uint16(next(3)), texture);
                break;
            case 3:  // a pop, also of a free or popping slot; never of one still being created, which
                     // no hit or explosion reaches
                if (!game().mBalloon[slot]->isBeingCreated()) game().popBalloon(slot);
                break;
            case 4:  // a shot at the balloon in the slot, if it is on the field, and the collision
                     // test after the balloons' moves, as in a tick
                game().moveBalloons();
                if (game().mBalloon[slot]->isActive() && game().mBalloon[slot]->getPosY() >= 0)
                    shootAt(game().mBalloon[slot]);
                game().checkBulletBallonCollision();
                break;
            case 5:  // pop animations run out and their balloons erase themselves
                for (int i = next(130); i > 0; i--) game().moveBalloons();
                break;
            case 6:  // an init from outside the pool operations, any kind or none
                game().mBalloon[slot]->init(10.0f, 10, Uint8(next(6)), BALLON_VELX_POSITIVE, 0, texture,
                                            game().mRenderer);
                break;
            case 7:
                game().mBalloon[slot]->erase();
                break;
            case 8:
                if (next(4) == 0) game().popAllBallons();
                else tick();
                break;
            default:
                if (next(20) == 0) game().resetBalloons();
                break;
        }
        const int active = activeBalloons();
        ASSERT_EQ(game().countBalloons(), active) << "step " << step;
        Uint8 lowestFree = 0;
        while (lowestFree < MAX_BALLOONS && game().mBalloon[lowestFree]->isActive()) lowestFree++;
        ASSERT_EQ(game().getBallonFreeIndex(), lowestFree == MAX_BALLOONS ? 0 : lowestFree) << "step " << step;
        fullSeen += active == MAX_BALLOONS;
    }
    EXPECT_GT(fullSeen, 100);  // the full pool was really visited
}

TEST_F(RulesTest, SplitChildrenAreCentredOnTheParentAndRise) {
    game().resetBalloons();
    Balloon* parent = placeBalloon(BALLOON_2, 0.0f, 60);
    game().popBalloon(0);

    EXPECT_TRUE(parent->isPopping());
    for (Uint8 i : {1, 2}) {
        Balloon* child = game().mBalloon[i];
        ASSERT_TRUE(child->isActive());
        EXPECT_EQ(child->getKind(), BALLOON_1);
        EXPECT_EQ(child->getPosX(), 2);  // centred on column 6
        EXPECT_EQ(child->getPosY(), 60);
        EXPECT_FLOAT_EQ(child->getVelY(), -2.5f);
        EXPECT_FALSE(child->isInvulnerable());
    }
    // A split keeps the menace: one BALLOON_2 became two BALLOON_1.
    EXPECT_EQ(game().getMenaceLevel(), 2);
}

TEST_F(RulesTest, PopAllSparesPoppingBalloonsAndTheNewChildren) {
    game().resetBalloons();
    placeBalloon(BALLOON_4, 20.0f, 20);
    Balloon* popping = placeBalloon(BALLOON_2, 150.0f, 20);
    game().moveBalloons();  // both leave their creation phase
    popping->pop();
    Balloon* arriving = game().mBalloon[game().createNewBalloon(
        200.0f, -29, BALLOON_4, BALLON_VELX_NEGATIVE, 400, game().mTexture[TEXTURE_BALLOON].texture)];
    game().popAllBallons();

    EXPECT_EQ(game().mScore, 400u);
    EXPECT_FALSE(arriving->isPopping());  // still being created
    EXPECT_EQ(activeBalloons(), 5);       // two popping, the newcomer, two new BALLOON_3
    EXPECT_EQ(game().mBalloon[3]->getKind(), BALLOON_3);
    EXPECT_EQ(game().mBalloon[4]->getKind(), BALLOON_3);
    EXPECT_FALSE(game().mBalloon[3]->isPopping());
    EXPECT_EQ(game().getMenaceLevel(), 8 + 4 + 4);  // the newcomer and the two children
}

// ---- Hits and score -------------------------------------------------------------------------

TEST_F(RulesTest, FirstHitOnTheStartingBalloonScores440) {
    tick();  // the starting balloon leaves its creation phase
    shootAt(game().mBalloon[0]);
    tick();

    EXPECT_EQ(game().mScore, 440u);
    EXPECT_EQ(game().mPlayer->getScore(), 440);
    EXPECT_FLOAT_EQ(game().mPlayer->getScoreMultiplier(), 1.1f);
    EXPECT_TRUE(game().mBalloon[0]->isPopping());
    EXPECT_EQ(activeBalloons(), 3);
    for (Bullet* b : game().mBullet) EXPECT_FALSE(b->isActive());
}

TEST_F(RulesTest, PointsUseTheSinglePrecisionMultiplierTruncated) {
    struct Case {
        Uint8 kind;
        int hitsBefore;
        Uint32 points;
    } cases[] = {{BALLOON_4, 0, 440}, {BALLOON_4, 9, 800}, {BALLOON_4, 14, 999}, {BALLOON_1, 14, 124}};
    for (const Case& c : cases) {
        game().init(true);
        game().resetBalloons();
        for (int i = 0; i < c.hitsBefore; i++) game().mPlayer->incScoreMultiplier();
        shootAt(placeBalloon(c.kind, 100.0f, 40));
        game().checkBulletBallonCollision();
        EXPECT_EQ(game().mScore, c.points) << "kind " << int(c.kind) << " after " << c.hitsBefore << " hits";
    }
}

TEST_F(RulesTest, OneBulletPopsOneBalloonAndAMissLowersTheMultiplierOnce) {
    game().resetBalloons();
    Balloon* a = placeBalloon(BALLOON_4, 100.0f, 40);
    Balloon* b = placeBalloon(BALLOON_4, 100.0f, 40);  // the same place
    shootAt(a);
    game().checkBulletBallonCollision();
    EXPECT_TRUE(a->isPopping());
    EXPECT_FALSE(b->isPopping());
    EXPECT_FLOAT_EQ(game().mPlayer->getScoreMultiplier(), 1.1f);

    // A popping balloon is safe from a second bullet, in this call and the next.
    game().init(true);
    game().resetBalloons();
    Balloon* small = placeBalloon(BALLOON_1, 100.0f, 40);
    shootAt(small);
    shootAt(small);
    game().checkBulletBallonCollision();
    game().checkBulletBallonCollision();
    EXPECT_EQ(game().mScore, 55u);
    EXPECT_TRUE(game().mBullet[1]->isActive());

    // A shot into empty sky lowers the multiplier when it leaves the field, once.
    game().resetBalloons();
    game().createBullet(0, 5, BULLET_UP);
    for (int i = 0; i < 5; i++) game().moveBullets();
    EXPECT_FLOAT_EQ(game().mPlayer->getScoreMultiplier(), 1.0f);
}

TEST_F(RulesTest, MissesAtTheLowestMultiplierLeaveItThere) {
    freezeBalloons();
    game().resetBalloons();  // an empty sky: every shot leaves the field
    press(SDL_SCANCODE_W);
    int shots = 0;
    for (int t = 0; t < 60; t++) {
        tick();
        shots += game().mDemo.keys.fire;
        EXPECT_FLOAT_EQ(game().mPlayer->getScoreMultiplier(), 1.0f) << "tick " << t;
    }
    release(SDL_SCANCODE_W);
    auto flying = [this] {
        int n = 0;
        for (Bullet* b : game().mBullet) n += b->isActive() ? 1 : 0;
        return n;
    };
    for (int t = 0; t < 200 && flying() > 0; t++) tick();  // the last shots leave
    EXPECT_EQ(shots, 5);
    EXPECT_EQ(flying(), 0);
    EXPECT_FLOAT_EQ(game().mPlayer->getScoreMultiplier(), 1.0f);

    // So the next hit still scores at 1.1.
    shootAt(placeBalloon(BALLOON_4, 20.0f, 40));
    tick();
    EXPECT_EQ(game().mScore, 440u);
}

TEST_F(RulesTest, StoppedBalloonsCanBeShotButCannotHurt) {
    game().resetBalloons();
    Balloon* balloon = placeBalloon(BALLOON_1, 124.0f, 144);  // on the player
    game().moveBalloons();
    EXPECT_TRUE(game().checkPlayerBallonCollision());
    game().stopAllBalloons(100);
    EXPECT_FALSE(game().checkPlayerBallonCollision());
    shootAt(balloon);
    game().checkBulletBallonCollision();
    EXPECT_TRUE(balloon->isPopping());
}

TEST_F(RulesTest, HighScoreSoundsOnceAndAnEqualScoreDoesNotCount) {
    game().setHiScore(1000);
    game().setScore(1000);
    game().updateHiScore();
    EXPECT_FALSE(game().mHiScoreAchieved);
    EXPECT_EQ(game().mHiScore, 1000u);

    game().setScore(1001);
    game().updateHiScore();
    EXPECT_TRUE(game().mHiScoreAchieved);
    EXPECT_EQ(game().mHiScore, 1001u);
    EXPECT_EQ(game().mScoreDataFile[SCORE_DATA_HISCORE], 1001u);
    EXPECT_EQ(game().mScoreDataFile[SCORE_DATA_CHECK], 1001u % SCORE_CHECK_MODULUS);
}

TEST_F(RulesTest, ShotsRaiseTheHighScoreAsSoonAsTheScorePassesIt) {
    // Three shots: the large balloon, then its two children.
    struct Shot {
        const char* what;
        Uint32 score;
        Uint32 hiScore;
        Uint32 savedWord;  // the high-score word of the file image
        int sounds;
    } shots[] = {
        {"440 does not pass 500", 440, 500, 0, 0},
        {"the first child, 240 at 1.2, passes it: the record, its file words, its sound", 680, 680, 680, 1},
        {"later points raise it silently", 940, 940, 940, 0},
    };
    // The demo scores through the same shots, so it raises the high score like a real game.
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "live play");
        game().init(true);
        game().mPlayFieldDrawOnly = false;
        game().mDemo.enabled = demo;
        game().setHiScore(500);  // as start-up read it
        const Uint32 spare = 77;  // the third word, carried through unchanged
        game().mScoreDataFile[SCORE_DATA_HISCORE] = game().mScoreDataFile[SCORE_DATA_CHECK] = 0;
        game().mScoreDataFile[2] = spare;
        SoundProbe sounds(game(), {SOUND_HISCORE});
        game().resetBalloons();
        placeBalloon(BALLOON_4, 100.0f, 40);

        for (int i = 0; i < 3; i++) {
            const Shot& s = shots[i];
            SCOPED_TRACE(s.what);
            shootAt(game().mBalloon[i]);
            tick();
            ASSERT_EQ(game().mScore, s.score);
            EXPECT_EQ(game().mHiScore, s.hiScore);
            EXPECT_EQ(game().mScoreDataFile[SCORE_DATA_HISCORE], s.savedWord);
            EXPECT_EQ(game().mScoreDataFile[SCORE_DATA_CHECK], s.savedWord % SCORE_CHECK_MODULUS);
            EXPECT_EQ(game().mScoreDataFile[2], spare);
            EXPECT_EQ(game().mHiScoreAchieved, s.savedWord != 0);
            EXPECT_EQ(sounds.takeStarts(SOUND_HISCORE), s.sounds);
        }
    }
}

// ---- Difficulty and stages ------------------------------------------------------------------

TEST_F(RulesTest, NewBalloonArrivesInTheTickTheMenaceFallsBelowTheThreshold) {
    struct Case {
        float playerX;   // centre column is this + 12
        bool driftsRight;
    } cases[] = {{115.0f, true}, {116.0f, false}, {20.0f, true}, {200.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        game().init(true);
        game().mPlayFieldDrawOnly = false;
        game().mPlayer->init(c.playerX, 136, game().mTexture[TEXTURE_PLAYER_LEGS].texture,
                             game().mTexture[TEXTURE_PLAYER_BODY].texture, game().mRenderer);
        game().resetBalloons();
        Balloon* first = placeBalloon(BALLOON_1, 60.0f, 10);
        Balloon* second = placeBalloon(BALLOON_1, 80.0f, 10);
        placeBalloon(BALLOON_2, 170.0f, 10);
        placeBalloon(BALLOON_3, 210.0f, 10);
        tick();
        EXPECT_EQ(game().getMenaceLevel(), 8);
        EXPECT_EQ(activeBalloons(), 4);

        shootAt(first);
        tick();
        EXPECT_EQ(game().getMenaceLevel(), 7);  // not below 7: nothing comes
        EXPECT_EQ(activeBalloons(), 4);

        shootAt(second);
        tick();
        ASSERT_EQ(activeBalloons(), 5);
        Balloon* newcomer = game().mBalloon[4];
        EXPECT_EQ(newcomer->getKind(), BALLOON_4);
        EXPECT_EQ(newcomer->getPosY(), -29);
        EXPECT_TRUE(newcomer->isBeingCreated());
        const int centre = static_cast<int>(c.playerX) + 12;
        int expectedX = centre - 18;
        if (expectedX < 0) expectedX = 1;
        if (expectedX + 37 > 256) expectedX = 255 - 37;
        EXPECT_EQ(newcomer->getPosX(), expectedX);
        EXPECT_EQ(game().getMenaceLevel(), 14);

        // It sinks one pixel and drifts one step every 10 ticks of its creation.
        tick(11);
        EXPECT_EQ(newcomer->getPosY(), -27);
        if (c.driftsRight) {
            EXPECT_GT(newcomer->getPosX(), expectedX);
        } else {
            EXPECT_LT(newcomer->getPosX(), expectedX);
        }
    }
}

TEST_F(RulesTest, MenaceThresholdFollowsTheScoreInEightBits) {
    struct Case {
        Uint32 score;
        Uint8 threshold;
    } cases[] = {{0, 7},        {9999, 7},     {10000, 11},   {20000, 15},  {619999, 251},
                 {620000, 255}, {629999, 255}, {630000, 3},   {640000, 7}};
    game().resetBalloons();
    for (int i = 0; i < 32; i++) placeBalloon(BALLOON_4, 10.0f, 10);  // 256: wraps to 0
    for (const Case& c : cases) {
        game().setScore(c.score);
        game().mMenaceLevel = 255;  // nothing is dropped
        game().checkMenaceLevel();
        EXPECT_EQ(game().mMenaceThreshold, c.threshold) << c.score;
    }
    game().calculateMenaceLevel();
    EXPECT_EQ(game().getMenaceLevel(), 0);
}

TEST_F(RulesTest, StageChangesOneTickAfterTheScoreReaches10000) {
    freezeBalloons();
    game().resetBalloons();
    Balloon* balloon = placeBalloon(BALLOON_4, 20.0f, 20);
    game().mPlayer->setScore(9560);
    game().setScore(9560);
    shootAt(balloon);
    tick();
    EXPECT_EQ(game().mScore, 10000u);
    EXPECT_EQ(game().mGame.stage, 1);
    EXPECT_EQ(game().mStageCounter, 0);

    tick();
    EXPECT_EQ(game().mGame.stage, 2);
    EXPECT_EQ(game().mStageCounter, STAGE_COUNTER - 1);

    // A jump over several stages moves straight to the new one; 9999 stays in stage 1.
    struct Case {
        Uint32 score;
        Uint8 stage;
    } cases[] = {{9999, 1}, {10000, 2}, {45000, 5}};
    for (const Case& c : cases) {
        game().mGame.stage = 1;
        game().setScore(c.score);
        game().updateStage();
        EXPECT_EQ(game().mGame.stage, c.stage) << c.score;
    }
}

// ---- Items and power-ups --------------------------------------------------------------------

TEST_F(RulesTest, DropItemFollowsItsTwoDrawsAndTable) {
    // Each seed gives one (luck, choice) pair; the table's limits decide the class.
    const Uint8 classes[6] = {ITEM_POINTS_1_DISK, ITEM_POINTS_2_DIDODO, ITEM_POINTS_3_ZAZIVI,
                              ITEM_CLOCK,         ITEM_TNT,             ITEM_COFFEE};
    const int limits[6] = {9, 5, 2, 4, 4, 4};
    bool sawEdge[4] = {false, false, false, false};
    int drops = 0;
    const int seeds = 6000;
    for (unsigned seed = 1; seed <= seeds; seed++) {
        srand(seed);
        const int luck = rand() % 99;
        const int choice = rand() % 6;
        srand(seed);
        const Uint8 dropped = game().dropItem();
        EXPECT_EQ(dropped, luck <= limits[choice] ? classes[choice] : 0) << "luck " << luck << " choice " << choice;
        drops += dropped != 0 ? 1 : 0;
        if (choice == 0 && luck == 9) sawEdge[0] = true;
        if (choice == 0 && luck == 10) sawEdge[1] = true;
        if (choice == 2 && luck == 2) sawEdge[2] = true;
        if (choice == 2 && luck == 3) sawEdge[3] = true;
    }
    for (bool seen : sawEdge) EXPECT_TRUE(seen);
    // About 34 in 594.
    EXPECT_NEAR(drops / double(seeds), 34.0 / 594.0, 0.015);
}

TEST_F(RulesTest, PointItemScoresWithoutMultiplierAndShowsItsPopUp) {
    makePlayerInvulnerable();
    for (int i = 0; i < 10; i++) game().mPlayer->incScoreMultiplier();
    game().createItem(120, 136, ITEM_POINTS_2_DIDODO);  // lands on the player in its first update
    tick();

    EXPECT_EQ(game().mScore, 2500u);
    EXPECT_EQ(game().mItem[0]->getClass(), 0);
    SmartSprite* popUp = game().mSmartSprite[0];
    ASSERT_TRUE(popUp->isEnabled());
    EXPECT_EQ(popUp->getWidth(), 28);
    EXPECT_EQ(popUp->getSpriteClip().x, 26);
    // The pop-up rises 15 pixels in 14 updates and switches off 100 updates later.
    const float startY = popUp->getPosY();
    tick(14);
    EXPECT_FLOAT_EQ(popUp->getPosY(), startY - 15);
    tick(99);
    EXPECT_TRUE(popUp->isEnabled());
    tick();
    EXPECT_FALSE(popUp->isEnabled());
}

TEST_F(RulesTest, EachPointItemPaysItsOwnPointsAndShowsItsOwnPopUp) {
    struct Case {
        Uint8 itemClass;
        Uint32 points;
        SmartSprite* GameDirector::*popUp;
    } cases[] = {
        {ITEM_POINTS_1_DISK, ITEM_POINTS_1_SCORE, &GameDirector::mPointsSprite1000},
        {ITEM_POINTS_2_DIDODO, ITEM_POINTS_2_SCORE, &GameDirector::mPointsSprite2500},
        {ITEM_POINTS_3_ZAZIVI, ITEM_POINTS_3_SCORE, &GameDirector::mPointsSprite5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.itemClass));
        game().init(true);
        game().mPlayFieldDrawOnly = false;
        freezeBalloons();
        makePlayerInvulnerable();
        for (int i = 0; i < 10; i++) game().mPlayer->incScoreMultiplier();  // 2.0: not applied to items
        game().setHiScore(1);
        SoundProbe sounds(game(), {SOUND_ITEM_PICKUP});

        // Dropped right of the player, it falls to the floor and lies there; the player walks into it.
        Item* item = game().mItem[0];
        game().createItem(190, 100, c.itemClass);
        for (int t = 0; t < 200 && item->getPosY() < PLAY_AREA_BOTTOM - ITEM_HEIGHT; t++) tick();
        ASSERT_EQ(item->getPosY(), float(PLAY_AREA_BOTTOM - ITEM_HEIGHT)) << "the item never landed";
        const float itemX = item->getPosX();
        ASSERT_EQ(item->getClass(), c.itemClass) << "picked up before the walk";
        press(SDL_SCANCODE_RIGHT);
        for (int t = 0; t < 200 && item->getClass() != NO_KIND; t++) tick();
        release(SDL_SCANCODE_RIGHT);
        ASSERT_EQ(item->getClass(), NO_KIND) << "the player never reached the item";

        EXPECT_EQ(game().mScore, c.points);
        EXPECT_EQ(game().mPlayer->getScore(), int(c.points));
        EXPECT_EQ(game().mHiScore, c.points);
        EXPECT_EQ(sounds.takeStarts(SOUND_ITEM_PICKUP), 1);

        // Its own pop-up, centred over the item.
        SmartSprite* own = game().*c.popUp;
        SmartSprite* popUp = game().mSmartSprite[0];
        ASSERT_TRUE(popUp->isEnabled());
        EXPECT_EQ(popUp->getWidth(), own->getWidth());
        const SDL_Rect clip = popUp->getSpriteClip();
        const SDL_Rect ownClip = own->getSpriteClip();
        EXPECT_EQ(clip.x, ownClip.x);
        EXPECT_EQ(clip.y, ownClip.y);
        EXPECT_EQ(clip.w, ownClip.w);
        EXPECT_EQ(popUp->getPosX(), float(int(itemX + ITEM_WIDTH / 2 - own->getWidth() / 2)));
        EXPECT_EQ(popUp->getPosY(), float(PLAY_AREA_BOTTOM - ITEM_HEIGHT));
        for (int i = 1; i < MAX_SMART_SPRITES; i++) EXPECT_FALSE(game().mSmartSprite[i]->isEnabled()) << i;
    }
    // The three pop-ups are three pictures.
    EXPECT_NE(game().mPointsSprite1000->getSpriteClip().x, game().mPointsSprite2500->getSpriteClip().x);
    EXPECT_NE(game().mPointsSprite2500->getSpriteClip().x, game().mPointsSprite5000->getSpriteClip().x);
}

TEST_F(RulesTest, ClockFreezesEveryBalloonFor300Ticks) {
    makePlayerInvulnerable();
    tick();
    Balloon* balloon = game().mBalloon[0];
    game().createItem(120, 136, ITEM_CLOCK);
    tick();
    ASSERT_TRUE(game().isTimeStopped());
    const int x = balloon->getPosX();
    const int y = balloon->getPosY();
    tick(299);
    EXPECT_TRUE(game().isTimeStopped());
    EXPECT_EQ(balloon->getPosX(), x);
    EXPECT_EQ(balloon->getPosY(), y);
    EXPECT_EQ(game().mTimeStoppedTimer, 1);
    tick(2);  // the 301st update after the pick-up ends the stop after the balloons moved
    EXPECT_FALSE(game().isTimeStopped());
    EXPECT_EQ(balloon->getPosX(), x);
    tick();
    EXPECT_NE(balloon->getPosX(), x);
}

// The clock's time stop pauses the play music where it stands and its end resumes it from there:
// what the device gets is the track as the decoder makes it, streamed on without a gap or a repeat,
// with silence between.
TEST_F(RulesTest, TimeStopPausesThePlayMusicAndItsEndResumesItWhereItStood) {
    // The test plays the device's part: SDL's audio thread leaves the callback alone.
    SDL_PauseAudioDevice(VA_GetDevice(), 1);
    const int bufferValues = VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS;
    auto listen = [&](int buffers) {
        VA_StopChannel(VA_ALL_CHANNELS);  // the music alone
        std::vector<Sint16> heard(size_t(buffers) * bufferValues);
        for (int b = 0; b < buffers; b++) {
            VA_FillMusicRing();
            audioCallback(nullptr, reinterpret_cast<Uint8*>(&heard[size_t(b) * bufferValues]),
                          bufferValues * int(sizeof(Sint16)));
        }
        return heard;
    };
    makePlayerInvulnerable();
    VA_PlayMusic(game().mMusic[MUSIC_PLAYING].music, 1);
    std::vector<Sint16> heard = listen(20);

    game().createItem(120, 136, ITEM_CLOCK);
    tick();
    ASSERT_TRUE(game().isTimeStopped());
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PAUSED);
    EXPECT_EQ(listen(10), std::vector<Sint16>(size_t(10) * bufferValues, 0));
    tick(TIME_STOPPED_TIMER + 1);
    ASSERT_FALSE(game().isTimeStopped());
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    const std::vector<Sint16> after = listen(20);
    heard.insert(heard.end(), after.begin(), after.end());

    EXPECT_EQ(heard, decodeOgg(game().mMusic[MUSIC_PLAYING].file, 40 * VA_BUFFER_FRAMES));
}

TEST_F(RulesTest, ExplosionsClearALargeBalloonsWholeFamily) {
    makePlayerInvulnerable();
    tick();  // the starting balloon leaves its creation phase
    game().createItem(120, 136, ITEM_TNT);
    tick();  // picked up: the first explosion
    EXPECT_EQ(game().mScore, 400u);
    EXPECT_TRUE(game().isExplosionTime());

    const Uint32 afterEach[3] = {800, 1200, 1600};  // two BALLOON_3, four BALLOON_2, eight BALLOON_1
    for (Uint32 expected : afterEach) {
        tick(50);
        EXPECT_EQ(game().mScore, expected - 400);
        tick();
        EXPECT_EQ(game().mScore, expected);
    }
    // Only the popping family and a newcomer still sinking in are left.
    int newcomers = 0;
    for (Balloon* b : game().mBalloon) {
        if (!b->isActive()) continue;
        EXPECT_TRUE(b->isPopping() || b->isBeingCreated());
        newcomers += b->isBeingCreated() ? 1 : 0;
    }
    EXPECT_EQ(newcomers, 1);

    tick(50);
    EXPECT_TRUE(game().isExplosionTime());
    tick();
    EXPECT_FALSE(game().isExplosionTime());
    EXPECT_EQ(game().mRemainingExplosions, REMAINING_EXPLOSIONS);
    EXPECT_EQ(game().mScore, 1600u);
}

TEST_F(RulesTest, DemoDrawsForItemsButDropsNone) {
    game().mDemo.enabled = true;
    game().resetBalloons();
    // Two draws per pop, as in live play, so the random sequence stays the same.
    srand(7);
    rand();
    rand();
    const int third = rand();
    srand(7);
    shootAt(placeBalloon(BALLOON_1, 100.0f, 40));
    game().checkBulletBallonCollision();
    EXPECT_EQ(rand(), third);

    for (int pops = 0; pops < 300; pops++) {
        game().resetBalloons();
        shootAt(placeBalloon(BALLOON_1, 100.0f, 40));
        game().checkBulletBallonCollision();
    }
    for (Item* item : game().mItem) EXPECT_EQ(item->getClass(), 0);
}

// ---- Death ----------------------------------------------------------------------------------

TEST_F(RulesTest, ExtraHitIsLostInsteadOfTheLife) {
    game().mPlayer->giveExtraHit();
    game().resetBalloons();
    placeBalloon(BALLOON_1, 124.0f, 144);
    tick();

    EXPECT_TRUE(game().mPlayer->isAlive());
    EXPECT_FALSE(game().mPlayer->hasExtraHit());
    EXPECT_TRUE(game().mPlayer->isInvulnerable());
    SmartSprite* cup = game().mSmartSprite[0];
    ASSERT_TRUE(cup->isEnabled());
    EXPECT_EQ(cup->getSpriteClip().x, 80);
    EXPECT_EQ(cup->getSpriteClip().y, 16);
    EXPECT_FLOAT_EQ(cup->getPosX(), 120.0f);  // 8 left of the player's centre
    EXPECT_FLOAT_EQ(cup->getVelY(), -4.0f);

    // While invulnerable the next touches do nothing.
    tick(20);
    EXPECT_TRUE(game().mPlayer->isAlive());
}

TEST_F(RulesTest, GameOverComesExactly351TicksAfterTheDeath) {
    game().resetBalloons();
    placeBalloon(BALLOON_1, 124.0f, 144);
    tick();  // the balloon becomes dangerous and touches the player: shake, pause, death
    ASSERT_FALSE(game().mPlayer->isAlive());
    EXPECT_EQ(game().mDeathCounter, DEATH_COUNTER);
    SmartSprite* body = game().mSmartSprite[game().mDeathIndex];
    EXPECT_TRUE(body->isEnabled());
    EXPECT_EQ(body->getSpriteClip().x, 0);

    tick();
    EXPECT_EQ(game().mDeathCounter, 349);
    EXPECT_EQ(body->getSpriteClip().x, 24);
    tick(9);
    EXPECT_EQ(body->getSpriteClip().x, 0);  // counter 340

    tick(340);
    EXPECT_EQ(game().mDeathCounter, 0);
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_PLAYING);
    tick();
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_GAME_OVER_SCREEN);
}

TEST_F(RulesTest, BodyBouncesOffTheSideWalls) {
    // Find a seed whose first draw is odd: thrown to the right.
    unsigned seed = 1;
    for (;; seed++) {
        srand(seed);
        if (rand() % 2 == 1) break;
    }
    srand(seed);
    game().throwPlayer(220, 136);
    game().mPlayer->setAlive(false);
    SmartSprite* body = game().mSmartSprite[game().mDeathIndex];
    bool bounced = false;
    for (int i = 0; i < 120; i++) {
        game().updateSmartSprites();
        game().updateDeath();
        EXPECT_LE(body->getPosX(), 232.0f);
        EXPECT_GE(body->getPosX(), 0.0f);
        if (body->getVelX() < 0) bounced = true;
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(body->isEnabled());
}

// ---- Input ----------------------------------------------------------------------------------

TEST_F(RulesTest, HeldFireShootsEveryTenthTickAndOnlyUpWhenLeftIsHeldToo) {
    freezeBalloons();
    press(SDL_SCANCODE_W);
    press(SDL_SCANCODE_Q);
    std::vector<int> shots;
    for (int t = 1; t <= 31; t++) {
        tick();
        EXPECT_EQ(game().mDemo.keys.fireLeft, 0);
        if (game().mDemo.keys.fire) shots.push_back(t);
    }
    EXPECT_EQ(shots, (std::vector<int>{11, 21, 31}));
    // Shots leave from 8 and 12 pixels off the player's top-left corner.
    EXPECT_EQ(game().mBullet[0]->getPosX(), 116 + 8);
}

TEST_F(RulesTest, LeftWinsOverRightAndReleasingStops) {
    freezeBalloons();
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_RIGHT);
    tick(2);
    EXPECT_EQ(game().mDemo.keys.left, 1);
    EXPECT_EQ(game().mDemo.keys.right, 0);
    EXPECT_EQ(game().mPlayer->getPosX(), 113);  // 116 - 2 x 1.5
    releaseAllKeys();
    tick();
    EXPECT_EQ(game().mDemo.keys.noInput, 1);
    EXPECT_EQ(game().mPlayer->getPosX(), 113);
}

TEST_F(RulesTest, PauseStartsWhenEscapeIsReleased) {
    freezeBalloons();
    press(SDL_SCANCODE_ESCAPE);
    tick(3);
    EXPECT_FALSE(game().mGamePaused);
    release(SDL_SCANCODE_ESCAPE);
    tick();
    EXPECT_TRUE(game().mGamePaused);
    game().mGamePaused = false;
    tick();
    EXPECT_FALSE(game().mGamePaused);  // one pause per press
}

TEST_F(RulesTest, RecordingStoresEveryTickAndQuitsWhenFull) {
    freezeBalloons();
    game().mDemo.recording = true;
    press(SDL_SCANCODE_RIGHT);
    tick(TOTAL_DEMO_DATA);
    EXPECT_EQ(game().mDemo.counter, TOTAL_DEMO_DATA);
    EXPECT_EQ(game().mDemo.dataFile[0].right, 1);
    EXPECT_EQ(game().mDemo.dataFile[TOTAL_DEMO_DATA - 1].right, 1);
    EXPECT_EQ(game().mDemo.dataFile[TOTAL_DEMO_DATA - 1].left, 0);
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_PLAYING);
    tick();
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_QUIT);
}

TEST_F(RulesTest, MenuInputActsOncePerPress) {
    Menu menu;
    menu.init("TEST", 0, 0, MENU_BACKGROUND_TRANSPARENT, nullptr, game().mRenderer, game().mTextWhite);
    menu.addItem("ONE", 0, 0);
    menu.addItem("TWO", 0, 0);
    menu.addItem("THREE", 0, 0);
    game().mMenuKeyPressed = false;

    press(SDL_SCANCODE_DOWN);
    for (int i = 0; i < 5; i++) game().checkMenuInput(&menu);
    EXPECT_EQ(menu.mSelector.index, 1);
    release(SDL_SCANCODE_DOWN);
    game().checkMenuInput(&menu);
    EXPECT_FALSE(game().mMenuKeyPressed);
    press(SDL_SCANCODE_DOWN);
    game().checkMenuInput(&menu);
    EXPECT_EQ(menu.mSelector.index, 2);
    releaseAllKeys();

    game().checkMenuInput(&menu);
    press(SDL_SCANCODE_RETURN);
    game().checkMenuInput(&menu);
    EXPECT_EQ(menu.getItemSelected(), 2);
}

// A controller on SDL's virtual joystick driver.
class ControllerTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Without a focused window SDL drops joystick input unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 15, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        mDeviceIndex = index;
        mJoystick = SDL_JoystickOpen(index);
        ASSERT_NE(mJoystick, nullptr) << SDL_GetError();
        mSavedController = game().mGameController;
        mSavedFound = game().mGameControllerFound;
        game().mGameController = mJoystick;
        game().mGameControllerFound = true;
    }
    void TearDown() override {
        if (mJoystick) {
            game().mGameController = mSavedController;
            game().mGameControllerFound = mSavedFound;
            SDL_JoystickClose(mJoystick);
            SDL_JoystickDetachVirtual(mDeviceIndex);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        PlayTest::TearDown();
    }
    void setAxis(int axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(mJoystick, axis, value);
        SDL_JoystickUpdate();
    }
    void setButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(mJoystick, button, down ? 1 : 0);
        SDL_JoystickUpdate();
    }

    SDL_Joystick* mJoystick = nullptr;
    int mDeviceIndex = -1;
    SDL_Joystick* mSavedController = nullptr;
    bool mSavedFound = false;
};

TEST_F(ControllerTest, DeadZoneIsStrict) {
    struct Case {
        int axis;
        Sint16 value;
        Uint8 input;
        bool expected;
    } cases[] = {
        {0, -8000, INPUT_LEFT, false}, {0, -8001, INPUT_LEFT, true}, {0, 8000, INPUT_RIGHT, false},
        {0, 8001, INPUT_RIGHT, true},  {1, -8001, INPUT_UP, true},   {1, 8001, INPUT_DOWN, true},
        {1, 8000, INPUT_DOWN, false},  {1, -8001, INPUT_DOWN, false},
    };
    for (const Case& c : cases) {
        setAxis(c.axis, c.value);
        EXPECT_EQ(game().checkGameController(c.input), c.expected) << "axis " << c.axis << " at " << c.value;
        EXPECT_EQ(game().checkGameController(NO_INPUT), !c.expected && std::abs(c.value) <= 8000);
        setAxis(c.axis, 0);
    }
    EXPECT_TRUE(game().checkGameController(NO_INPUT));
}

TEST_F(ControllerTest, ButtonTable) {
    struct Case {
        int button;
        std::vector<Uint8> inputs;
    } cases[] = {
        {0, {INPUT_CANCEL}},
        {1, {INPUT_ACCEPT, INPUT_FIRE_RIGHT}},
        {2, {INPUT_FIRE_LEFT}},
        {3, {INPUT_FIRE_UP}},
        {6, {INPUT_PAUSE}},
        {11, {INPUT_UP}},
        {12, {INPUT_DOWN}},
        {13, {INPUT_LEFT}},
        {14, {INPUT_RIGHT}},
        {4, {}},
    };
    const Uint8 all[] = {INPUT_UP,     INPUT_DOWN,    INPUT_LEFT,    INPUT_RIGHT,     INPUT_ACCEPT,
                         INPUT_CANCEL, INPUT_FIRE_UP, INPUT_PAUSE, INPUT_FIRE_LEFT, INPUT_FIRE_RIGHT};
    for (const Case& c : cases) {
        setButton(c.button, true);
        for (Uint8 input : all) {
            const bool expected = std::find(c.inputs.begin(), c.inputs.end(), input) != c.inputs.end();
            EXPECT_EQ(game().checkGameController(input), expected) << "button " << c.button << " input " << int(input);
        }
        EXPECT_EQ(game().checkGameController(NO_INPUT), c.inputs.empty());
        EXPECT_FALSE(game().checkGameController(42));
        setButton(c.button, false);
    }
}

TEST_F(ControllerTest, ButtonOneFiresRightInPlayAndEndsTheDemo) {
    freezeBalloons();
    setButton(1, true);
    tick(11);
    EXPECT_EQ(game().mDemo.keys.fireRight, 1);

    game().init(true);
    game().mPlayFieldDrawOnly = false;
    game().mDemo.enabled = true;
    tick();
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_TITLE);
}

TEST_F(ControllerTest, DeflectedStickKeepsTheMenuLatch) {
    game().mMenuKeyPressed = true;
    setAxis(0, 20000);
    Menu menu;
    menu.init("TEST", 0, 0, MENU_BACKGROUND_TRANSPARENT, nullptr, game().mRenderer, game().mTextWhite);
    menu.addItem("ONE", 0, 0);
    game().checkMenuInput(&menu);
    EXPECT_TRUE(game().mMenuKeyPressed);
    setAxis(0, 0);
    game().checkMenuInput(&menu);
    EXPECT_FALSE(game().mMenuKeyPressed);
}

// ---- Demo playback --------------------------------------------------------------------------

class DemoTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (GameDirector::DemoKeys& record : game().mDemo.dataFile) record = {0, 0, 1, 0, 0, 0};
        game().mDemo.enabled = true;
    }
};

TEST_F(DemoTest, EndsInTheInstructionsAfterRecord1999) {
    tick();
    freezeBalloons();
    tick(TOTAL_DEMO_DATA - 1);  // records 0 to 1999
    EXPECT_EQ(game().mDemo.counter, TOTAL_DEMO_DATA);
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_PLAYING);
    tick();
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_INSTRUCTIONS);
}

TEST_F(DemoTest, LeaveKeyOnTheLastRecordReturnsToTheTitleOneTickLaterToTheInstructions) {
    tick();
    freezeBalloons();
    tick(TOTAL_DEMO_DATA - 2);
    press(SDL_SCANCODE_RETURN);
    tick();  // applies record 1999
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_TITLE);

    game().setGameStatus(GAME_STATE_PLAYING);
    tick();  // no record left
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_INSTRUCTIONS);
}

TEST_F(DemoTest, EndsInTheInstructionsWhenABalloonTouchesThePlayer) {
    game().resetBalloons();
    placeBalloon(BALLOON_1, 124.0f, 144);
    tick();
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_INSTRUCTIONS);
    EXPECT_TRUE(game().mPlayer->isAlive());
}

TEST_F(DemoTest, RecordsDriveThePlayerWithoutSoundOrItems) {
    game().mDemo.dataFile[0] = {1, 0, 0, 0, 0, 0};
    game().mDemo.dataFile[1] = {1, 0, 0, 0, 0, 0};
    game().mDemo.dataFile[12] = {0, 0, 1, 1, 0, 0};
    game().mDemo.dataFile[13] = {0, 0, 1, 1, 0, 0};  // cooldown still running: no shot
    tick();
    freezeBalloons();
    tick(13);
    EXPECT_EQ(game().mPlayer->getPosX(), 113);
    int bullets = 0;
    for (Bullet* b : game().mBullet) bullets += b->isActive() ? 1 : 0;
    EXPECT_EQ(bullets, 1);
}

TEST_F(DemoTest, EachRecordedDirectionMovesThePlayerOrShootsThatWay) {
    const int origin = 116 + 8;  // where the player's shots leave from
    struct Case {
        const char* name;
        GameDirector::DemoKeys record;
        int playerX;  // after 12 records
        int bulletKind;
        int bulletDx;  // sign of the shot's sideways travel
    } cases[] = {
        {"left", {1, 0, 0, 0, 0, 0}, 98, NO_KIND, 0},
        {"right", {0, 1, 0, 0, 0, 0}, 134, NO_KIND, 0},
        {"still", {0, 0, 1, 0, 0, 0}, 116, NO_KIND, 0},
        {"fire up", {0, 0, 1, 1, 0, 0}, 116, BULLET_UP, 0},
        {"fire left", {0, 0, 1, 0, 1, 0}, 116, BULLET_LEFT, -1},
        {"fire right", {0, 0, 1, 0, 0, 1}, 116, BULLET_RIGHT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().init(true);
        game().mPlayFieldDrawOnly = false;
        game().mDemo.enabled = true;
        for (GameDirector::DemoKeys& record : game().mDemo.dataFile) record = c.record;
        freezeBalloons();
        tick(12);  // the first shot leaves on the 11th, once the reset's cooldown has run out
        EXPECT_EQ(game().mPlayer->getPosX(), c.playerX);

        std::vector<Bullet*> flying;
        for (Bullet* b : game().mBullet)
            if (b->isActive()) flying.push_back(b);
        if (c.bulletKind == NO_KIND) {
            EXPECT_TRUE(flying.empty());
            continue;
        }
        ASSERT_EQ(flying.size(), 1u);
        EXPECT_EQ(flying[0]->getKind(), c.bulletKind);
        const int dx = flying[0]->getPosX() - origin;
        EXPECT_EQ((dx > 0) - (dx < 0), c.bulletDx) << "shot at x " << flying[0]->getPosX();
        EXPECT_LT(flying[0]->getPosY(), 136 + 12);
    }
}
