// SPDX-License-Identifier: MIT
// Item: throw, fall, rest on the floor, blink and expire.
#include "play/item.h"

#include <cstdlib>

// One init both throws an item and, given NO_KIND, frees it; constructor, destructor and erase all
// go through it, so the sprite must exist whenever it runs. While mEnabled is true, each update
// moves the item, brings its collider and sprite along and takes one from mTimeToLive. The update
// that reaches zero erases the item. Landing on the floor ends the motion but not this countdown.
Item::Item() {
    mSprite = new AnimatedSprite();
    init(NO_KIND, 0.0f, 0.0f, nullptr, nullptr);
}

Item::~Item() {
    init(NO_KIND, 0.0f, 0.0f, nullptr, nullptr);
    delete mSprite;
}

void Item::init(Uint8 itemClass, float x, float y, LTexture* texture, SDL_Renderer* renderer) {
    mClass = itemClass;
    mEnabled = true;
    mTimeToLive = ITEM_TIME_TO_LIVE;
    mPosX = x;
    mPosY = y;
    mWidth = ITEM_WIDTH;
    mHeight = ITEM_HEIGHT;
    // Picks one of ITEM_VELX_CHOICES evenly spaced speeds, starting at ITEM_VELX_MIN. Freeing an
    // item runs this too, so erase also advances the shared rand sequence.
    mVelX = float(rand() % ITEM_VELX_CHOICES) * ITEM_VELX_STEP + ITEM_VELX_MIN;
    mVelY = ITEM_THROW_VELY;
    mAccelX = 0.0f;
    mAccelY = ITEM_GRAVITY;
    mCollider.r = ITEM_COLLIDER_RADIUS;
    shiftColliders();

    // Placed at once: a dropped item is drawn in the same frame, before its first update.
    mSprite->init(texture, renderer);
    mSprite->setPosX(float(int(mPosX)));
    mSprite->setPosY(float(int(mPosY)));
    for (Uint8 f = 0; f < ITEM_ANIMATION_FRAMES; ++f)
        mSprite->setAnimationFrames(0, f, 0, ITEM_DEFAULT_FRAME_Y + f * ITEM_HEIGHT, ITEM_WIDTH, ITEM_HEIGHT);
    mSprite->setCurrentFrame(0);
    mSprite->setAnimationCounter(0);
    mSprite->setAnimationNumFrames(0, ITEM_ANIMATION_FRAMES);
    mSprite->setAnimationSpeed(0, ITEM_ANIMATION_SPEED);
    mSprite->setAnimationLoop(0, true);
    mSprite->setSpriteClip(mSprite->getAnimationClip(0, 0));

    if (itemClass >= ITEM_POINTS_1_DISK && itemClass <= ITEM_LAST_CLASS) {
        // The clip keeps the first cell until the first update animates the class's cells.
        for (Uint8 f = 0; f < ITEM_ANIMATION_FRAMES; ++f)
            mSprite->setAnimationFrames(0, f, ITEM_WIDTH * (itemClass - ITEM_POINTS_1_DISK), f * ITEM_HEIGHT,
                                        ITEM_WIDTH, ITEM_HEIGHT);
    } else if (itemClass == NO_KIND) {
        // A class outside the range that is not NO_KIND stays enabled with the default cells set
        // above. A freed item's collider keeps its radius, so it cannot tell whether the item is
        // there; isEnabled does.
        mEnabled = false;
        mTimeToLive = 0;
        mPosX = 0.0f;
        mPosY = 0.0f;
        mWidth = 0;
        mHeight = 0;
        mVelX = 0.0f;
        mVelY = 0.0f;
    }
}

void Item::update() {
    if (!mEnabled) return;
    move();
    shiftColliders();
    mSprite->animate(0);
    updateTimeToLive();
    checkTimeToLive();
}

// Bounces off the side walls and the ceiling; the floor stops it for good.
void Item::move() {
    mPosX += mVelX;
    mPosY += mVelY;
    mVelX += mAccelX;
    mVelY += mAccelY;

    if (mPosX < float(PLAY_AREA_LEFT) || mPosX + mWidth > float(PLAY_AREA_RIGHT)) {
        // Takes back the step just made: mAccelX is 0 from init on, so the addition above left
        // mVelX unchanged. A sideways acceleration would make this inexact.
        mPosX -= mVelX;
        mVelX = -mVelX;
    }
    if (mPosY < float(PLAY_AREA_TOP)) {
        mPosY = float(PLAY_AREA_TOP);
        mVelY = -mVelY;
    }
    if (mPosY + mHeight > float(PLAY_AREA_BOTTOM)) {
        mVelX = 0.0f;
        mVelY = 0.0f;
        // Gravity goes too, or the next update would start the fall again.
        mAccelX = 0.0f;
        mAccelY = 0.0f;
        mPosY = float(int(PLAY_AREA_BOTTOM) - mHeight);
    }

    mSprite->setPosX(float(int(mPosX)));
    mSprite->setPosY(float(int(mPosY)));
}

// Blinks in its last updates.
void Item::render() {
    if (!mEnabled) return;
    // With a period of 10 and a last hidden value of 4, for instance, remainders 0 to 4 hide the
    // item and 5 to 9 show it.
    if (mTimeToLive > ITEM_BLINK_FROM || mTimeToLive % ITEM_BLINK_PERIOD > ITEM_BLINK_LAST_HIDDEN)
        mSprite->render();
}

void Item::erase() { init(NO_KIND, 0.0f, 0.0f, nullptr, nullptr); }

void Item::allignTo(int x) {
    mPosX = float(x - mWidth / 2);
    if (mPosX < float(PLAY_AREA_LEFT))
        mPosX = float(PLAY_AREA_LEFT + 1);
    else if (mPosX + mWidth > float(PLAY_AREA_RIGHT))
        mPosX = float(int(PLAY_AREA_RIGHT) - 1 - mWidth);
    mSprite->setPosX(float(int(mPosX)));
    mSprite->setPosY(float(int(mPosY)));
    shiftColliders();
}

float Item::getPosX() { return mPosX; }
float Item::getPosY() { return mPosY; }
int Item::getWidth() { return mWidth; }
int Item::getHeight() { return mHeight; }
Uint16 Item::getTimeToLive() { return mTimeToLive; }

Uint8 Item::getClass() { return mClass; }
bool Item::isEnabled() { return mEnabled; }
void Item::setEnabled(bool enabled) { mEnabled = enabled; }
Circle* Item::getCollider() { return &mCollider; }

void Item::shiftColliders() {
    // The step through int lets a negative centre wrap in 16 bits; a float of -1 or below
    // converted straight to Uint16 is undefined.
    mCollider.x = Uint16(int(mPosX + mCollider.r));
    mCollider.y = Uint16(int(mPosY + mCollider.r));
}

void Item::updateTimeToLive() {
    if (mTimeToLive != 0) --mTimeToLive;
}

void Item::checkTimeToLive() {
    if (mTimeToLive == 0) erase();
}
