// SPDX-License-Identifier: MIT
// SmartSprite: travel to a destination, wait, then switch off or report completion.
#include "gfx/smartsprite.h"

// Moves a sprite to a destination, holds it there and then ends its run. Each update of an enabled
// sprite calls move, snaps each axis that has passed its target, and counts the wait down once
// both axes are on it. With the wait over, a negative id switches the sprite off, while any other
// id writes into the owner's event array if one is set.
SmartSprite::SmartSprite() {
    init(nullptr, nullptr);
}

SmartSprite::~SmartSprite() {
    init(nullptr, nullptr);
}

void SmartSprite::init(LTexture* texture, SDL_Renderer* renderer) {
    setTexture(texture);
    setRenderer(renderer);
    setPosX(0.0f);
    setPosY(0.0f);
    setWidth(0);
    setHeight(0);
    setVelX(0.0f);
    setVelY(0.0f);
    setAccelX(0.0f);
    setAccelY(0.0f);
    setSpriteClip(0, 0, 0, 0);
    mEnabled = false;
    mEnabledTimer = 0;
    mIsOnDestination = false;
    mDestX = 0;
    mDestY = 0;
    mId = -1;
    mIntroEvents = nullptr;
}

// The plain init clears the id and the event array, so setId and setIntroEvents have to come after
// this call.
void SmartSprite::init(LTexture* texture, SDL_Renderer* renderer, const SmartSpriteSetup& setup) {
    init(texture, renderer);
    setPosX(setup.x);
    setPosY(setup.y);
    setWidth(setup.w);
    setHeight(setup.h);
    setVelX(setup.velX);
    setVelY(setup.velY);
    setAccelX(setup.accelX);
    setAccelY(setup.accelY);
    setSpriteClip(setup.clip);
    mEnabled = setup.enabled;
    mEnabledTimer = setup.enabledTimer;
    mDestX = setup.destX;
    mDestY = setup.destY;
}

void SmartSprite::erase() {
    init(nullptr, nullptr);
}

bool SmartSprite::isEnabled() {
    return mEnabled;
}

void SmartSprite::setEnabled(bool enabled) {
    mEnabled = enabled;
}

Uint16 SmartSprite::getEnabledTimer() {
    return mEnabledTimer;
}

void SmartSprite::setEnabledTimer(Uint16 time) {
    mEnabledTimer = time;
}

int SmartSprite::getDestX() {
    return mDestX;
}

int SmartSprite::getDestY() {
    return mDestY;
}

void SmartSprite::setDestX(int x) {
    mDestX = x;
}

void SmartSprite::setDestY(int y) {
    mDestY = y;
}

void SmartSprite::setId(int id) {
    mId = id;
}

void SmartSprite::setIntroEvents(Uint8* events) {
    mIntroEvents = events;
}

namespace {
// The side of the destination the sprite heads for on one axis: +1, -1, or 0 when at rest.
// The acceleration decides over the velocity.
int heading(float vel, float accel) {
    // With velocity -3 and acceleration 0.5 the heading is already +1, although the sprite still
    // moves the other way.
    if (accel > 0.0f) return 1;
    if (accel < 0.0f) return -1;
    if (vel > 0.0f) return 1;
    if (vel < 0.0f) return -1;
    return 0;
}

// Puts the coordinate on the destination and stops the axis once it has passed it.
void snapAxis(float& pos, float& vel, float& accel, int dest) {
    const int dir = heading(vel, accel);
    const float target = static_cast<float>(dest);
    // At 98 with velocity 5 and destination 100, move gives 103 and this puts it back to 100. An
    // axis at rest is never snapped, so it must start on its destination for the sprite to arrive.
    if ((dir > 0 && pos > target) || (dir < 0 && pos < target)) {
        pos = target;
        vel = 0.0f;
        accel = 0.0f;
    }
}
}  // namespace

bool SmartSprite::update() {
    // A disabled sprite keeps giving its last result.
    if (!mEnabled) return mIsOnDestination;

    move();
    snapAxis(mX, mVelX, mAccelX, mDestX);
    snapAxis(mY, mVelY, mAccelY, mDestY);

    // Exact float comparison works because snapAxis assigns this same converted value.
    mIsOnDestination = mX == static_cast<float>(mDestX) && mY == static_cast<float>(mDestY);

    if (mIsOnDestination) {
        // The arrival update counts too: a timer of 2 goes to 1, then 0, and the third update on
        // the destination ends the run.
        if (mEnabledTimer != 0) {
            mEnabledTimer--;
        } else if (mId < 0) {
            mEnabled = false;
        } else if (mIntroEvents != nullptr) {
            // The sprite stays enabled and visible, so this is written again on each later update.
            mIntroEvents[mId] = EVENT_COMPLETED;
        }
    }
    return mIsOnDestination;
}

bool SmartSprite::isOnDestination() {
    return mIsOnDestination;
}

void SmartSprite::render() {
    if (mEnabled) MovingSprite::render();
}
