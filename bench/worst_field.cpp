// SPDX-License-Identifier: MIT
// Setting up and keeping the busiest field of play.
#include "worst_field.h"

#include "gfx/smartsprite.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/item.h"
#include "play/player.h"

namespace {

// The field's own random numbers, apart from the game's rand(), so the layout is the same
// whatever the rules draw.
Uint32 gSeed = 20240601u;
// A linear congruential step whose unsigned overflow wraps by definition. The low 8 bits are
// dropped before the modulo because they repeat with short periods. The result lies in 0 to range
// - 1. A range of zero or less gives 0 but still advances the seed, so adding or removing a call
// changes every later draw.
int nextInt(int range) {
    gSeed = gSeed * 1664525u + 1013904223u;
    return range > 0 ? int((gSeed >> 8) % Uint32(range)) : 0;
}

// Close to the Uint16 limit of 65535. keepPlayer sets it anew on each fill and refill, so it only
// has to outlast the ticks between two refills.
const Uint16 BENCH_INVULNERABLE_TICKS = 60000;
const int SMART_SPRITE_SIZE = 16;
const int SMART_SPRITE_CLIMB = 60;  // rows the pop-ups rise before they wait
const Uint16 SMART_SPRITE_WAIT = 50;

LTexture* texture(GameDirector& g, Uint8 index) {
    return g.mTexture[index].texture;
}

// A live balloon: its first update ends the creation phase, so from the next one it moves.
void liveBalloon(GameDirector& g, int i, int maxY) {
    // The slot number picks the kind, so four kinds take turns: slot 5 gets BALLOON_1 + 1.
    const Uint8 kind = Uint8(BALLOON_1 + i % 4);
    Balloon* b = g.mBalloon[i];
    // This first init only makes the size of the kind available, since the position drawn below
    // depends on width and height. The second init then places the balloon.
    b->init(0.0f, 0, kind, nextInt(2) ? BALLON_VELX_POSITIVE : BALLON_VELX_NEGATIVE, 0,
            texture(g, TEXTURE_BALLOON), g.mRenderer);
    const int w = b->getWidth();
    const int h = b->getHeight();
    // x runs from 1 to PLAY_AREA_RIGHT - w - 2 and y from 0 to maxY - h - 1, so the whole balloon
    // starts inside the side edges and above maxY.
    b->init(float(1 + nextInt(int(PLAY_AREA_RIGHT) - w - 2)), nextInt(maxY - h), kind,
            nextInt(2) ? BALLON_VELX_POSITIVE : BALLON_VELX_NEGATIVE, 0, texture(g, TEXTURE_BALLOON),
            g.mRenderer);
    b->update();
    // Whole speeds from -2 to 2, so a balloon may also get no vertical speed at all.
    b->setVelY(float(nextInt(5)) - 2.0f);
}

void flyingBullet(GameDirector& g, int j, int minY, int maxY) {
    // x stays at least 2 from both sides. y lies in minY to maxY - 1, or is minY when the span is
    // empty. The three directions from BULLET_UP on take turns by slot.
    g.mBullet[j]->init(2 + nextInt(int(PLAY_AREA_RIGHT) - BULLET_WIDTH - 4), minY + nextInt(maxY - minY),
                       BULLET_UP + j % 3, texture(g, TEXTURE_BULLET), g.mRenderer);
}

// Point items only: a collected clock or bomb would freeze or empty the field.
void fallingItem(GameDirector& g, int k) {
    g.mItem[k]->init(Uint8(ITEM_POINTS_1_DISK + k % 3), float(8 + nextInt(int(PLAY_AREA_RIGHT) - ITEM_WIDTH - 16)),
                     float(8 + nextInt(100)), texture(g, TEXTURE_ITEMS), g.mRenderer);
}

// A points pop-up as the items leave them: rises slowly, waits, switches itself off.
void risingSprite(GameDirector& g, int k) {
    SmartSprite* s = g.mSmartSprite[k];
    s->init(texture(g, TEXTURE_ITEMS), g.mRenderer);
    const int x = nextInt(int(PLAY_AREA_RIGHT) - SMART_SPRITE_SIZE);
    // Starting at least SMART_SPRITE_CLIMB rows down keeps the destination on the field: the
    // topmost start, 60, ends at row 0.
    const int y = SMART_SPRITE_CLIMB + nextInt(int(PLAY_AREA_BOTTOM) - SMART_SPRITE_CLIMB - SMART_SPRITE_SIZE);
    s->setPosX(float(x));
    s->setPosY(float(y));
    s->setWidth(SMART_SPRITE_SIZE);
    s->setHeight(SMART_SPRITE_SIZE);
    s->setSpriteClip(0, ITEM_DEFAULT_FRAME_Y, SMART_SPRITE_SIZE, SMART_SPRITE_SIZE);
    s->setVelY(-0.25f);
    // The same x as the start, so the climb is straight up.
    s->setDestX(x);
    s->setDestY(y - SMART_SPRITE_CLIMB);
    s->setEnabledTimer(SMART_SPRITE_WAIT);
    s->setId(-1);
    s->setEnabled(true);
}

void keepPlayer(GameDirector& g) {
    g.mPlayer->setAlive(true);
    g.mPlayer->setInvulnerable(true);
    g.mPlayer->setInvulnerableTimer(BENCH_INVULNERABLE_TICKS);
}

// Refill and count share this test, so a balloon counted as moving is exactly one that
// refillWorstField leaves alone.
bool balloonNeedsRefill(Balloon* b) {
    return !b->isActive() || b->isPopping() || b->isBeingCreated() || b->isStopped();
}

}  // namespace

void fillWorstField(GameDirector& g) {
    g.mGameStatus = GAME_STATE_PLAYING;
    g.mDemo.enabled = false;
    g.mStartBanner->setEnabled(false);
    g.mPlayFieldDrawOnly = false;
    for (int i = 0; i < MAX_BALLOONS; i++) liveBalloon(g, i, int(PLAY_AREA_BOTTOM));
    for (int j = 0; j < MAX_BULLETS; j++) flyingBullet(g, j, 8, int(PLAY_AREA_BOTTOM) - BULLET_HEIGHT);
    for (int k = 0; k < MAX_ITEMS; k++) fallingItem(g, k);
    for (int k = 0; k < MAX_SMART_SPRITES; k++) risingSprite(g, k);
    // Runs once the pools are filled; refillWorstField does not repeat it.
    g.calculateMenaceLevel();
    keepPlayer(g);
}

void refillWorstField(GameDirector& g) {
    // The director's own ending of the time stop runs while the flag is still set; the flag and
    // timer are cleared after it in either case.
    if (g.mTimeStopped) g.disableTimeStopItem();
    g.mTimeStopped = false;
    g.mTimeStoppedTimer = 0;
    g.mExplosionTime = false;
    g.mRemainingExplosions = 0;
    g.mPlayFieldDrawOnly = false;
    for (int i = 0; i < MAX_BALLOONS; i++)
        if (balloonNeedsRefill(g.mBalloon[i])) liveBalloon(g, i, int(PLAY_AREA_BOTTOM));
    for (int j = 0; j < MAX_BULLETS; j++)
        if (!g.mBullet[j]->isActive()) flyingBullet(g, j, 8, int(PLAY_AREA_BOTTOM) - BULLET_HEIGHT);
    // Class 0 marks a free item slot, here and in countField.
    for (int k = 0; k < MAX_ITEMS; k++)
        if (g.mItem[k]->getClass() == 0) fallingItem(g, k);
    for (int k = 0; k < MAX_SMART_SPRITES; k++)
        if (!g.mSmartSprite[k]->isEnabled()) risingSprite(g, k);
    keepPlayer(g);
}

FieldCounts countField(GameDirector& g) {
    FieldCounts c{0, 0, 0, 0, 0};
    for (int i = 0; i < MAX_BALLOONS; i++) {
        // Popping balloons go into their own count below, while stopped ones and those still being
        // created go into neither, so the two can add up to less than the active balloons.
        if (g.mBalloon[i]->isActive() && !balloonNeedsRefill(g.mBalloon[i])) c.movingBalloons++;
        if (g.mBalloon[i]->isActive() && g.mBalloon[i]->isPopping()) c.popping++;
    }
    for (int j = 0; j < MAX_BULLETS; j++)
        if (g.mBullet[j]->isActive()) c.bullets++;
    for (int k = 0; k < MAX_ITEMS; k++)
        if (g.mItem[k]->getClass() != 0) c.items++;
    for (int k = 0; k < MAX_SMART_SPRITES; k++)
        if (g.mSmartSprite[k]->isEnabled()) c.smartSprites++;
    return c;
}

// The full fill comes first for the game state, items, sprites and player; balloons and bullets
// are then placed a second time in separate bands.
void fillFieldWithoutHits(GameDirector& g) {
    fillWorstField(g);
    const int balloonRows = int(PLAY_AREA_FIRST_QUARTER_Y) * 2;
    for (int i = 0; i < MAX_BALLOONS; i++) liveBalloon(g, i, balloonRows);
    // Balloons end above balloonRows and bullets start one bullet height below it, so the bands
    // are apart when placed.
    for (int j = 0; j < MAX_BULLETS; j++)
        flyingBullet(g, j, balloonRows + BULLET_HEIGHT, int(PLAY_AREA_BOTTOM) - BULLET_HEIGHT);
}

void showEveryMessage(GameDirector& g) {
    g.mScore = 54321;
    g.mHiScore = 2345678;
    g.mPlayer->setScoreMultiplier(2.3f);
    g.mGame.stage = 7;
    g.mStageCounter = 100;
    // refillWorstField clears both of these, so the time stop message needs this call after each
    // refill.
    g.mTimeStopped = true;
    g.mTimeStoppedTimer = 150;
}

__attribute__((noinline)) void drawPlayFrame(GameDirector& g) {
    SDL_SetRenderTarget(g.mRenderer, g.mBackbuffer);
    SDL_SetRenderDrawColor(g.mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(g.mRenderer);
    g.renderPlayField();
    // Back to the window before the copy, as a texture cannot be copied onto itself while it is
    // the render target.
    SDL_SetRenderTarget(g.mRenderer, nullptr);
    SDL_RenderCopy(g.mRenderer, g.mBackbuffer, nullptr, nullptr);
    SDL_RenderPresent(g.mRenderer);
}
