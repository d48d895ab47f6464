// SPDX-License-Identifier: MIT
// Balloon: kinds, sheet frames, the three ways of moving, popping.
#include "play/balloon.h"

#include <array>

namespace {
// The three animations of every kind: frames, speed, looping, and the kind's sheet column.
struct BalloonAnimation {
    Uint8 index;
    Uint8 frames;
    Uint8 speed;
    bool loop;
    Uint16 BalloonKind::*column;
};
const BalloonAnimation BALLOON_ANIMATIONS[] = {
    {BALLOON_MOVING_ANIMATION, BALLOON_MOVING_FRAMES, BALLOON_MOVING_SPEED, true, &BalloonKind::movingX},
    {BALLOON_POP_ANIMATION, BALLOON_POP_FRAMES, BALLOON_POP_SPEED, false, &BalloonKind::popX},
    {BALLOON_BORN_ANIMATION, BALLOON_BORN_FRAMES, BALLOON_BORN_SPEED, true, &BalloonKind::bornX},
};
const int BALLOON_ANIMATION_COUNT = sizeof(BALLOON_ANIMATIONS) / sizeof(BALLOON_ANIMATIONS[0]);

// The animation table of every kind, worked out once: a split sets up two balloons, and a tick
// of a crowded field can see dozens of splits. Entry 0 is for no kind (a free slot): the counts,
// speeds and looping without frames.
using KindAnimations = std::array<AnimatedSprite::Animation, BALLOON_ANIMATION_COUNT>;
const KindAnimations& animationsOf(Uint8 kind) {
    static const auto table = [] {
        std::array<KindAnimations, BALLOON_4 + 1> all{};
        for (int k = 0; k <= BALLOON_4; ++k) {
            for (int a = 0; a < BALLOON_ANIMATION_COUNT; ++a) {
                const BalloonAnimation& from = BALLOON_ANIMATIONS[a];
                AnimatedSprite::Animation& to = all[k][from.index];
                to.numFrames = from.frames;
                to.speed = from.speed;
                to.loop = from.loop;
                if (k == NO_KIND) continue;
                const BalloonKind& b = BALLOON_KINDS[k - BALLOON_1];
                for (Uint8 f = 0; f < from.frames; ++f)
                    to.frames[f] = SDL_Rect{b.*from.column, BALLOON_SHEET_ROW_STEP * f + b.firstRow, b.size, b.size};
                to.framesSet = from.frames;
            }
        }
        return all;
    }();
    return table[kind <= BALLOON_4 ? kind : NO_KIND];
}
}  // namespace

Balloon::Balloon(Uint8* poolActiveCount) : mPoolActiveCount(poolActiveCount) {
    mSprite = new AnimatedSprite();
    init(0.0f, 0, NO_KIND, BALLON_VELX_POSITIVE, 0, nullptr, nullptr);
}

Balloon::~Balloon() { delete mSprite; }

void Balloon::init(float x, int y, Uint8 kind, float velx, Uint16 creationCounter, LTexture* texture,
                   SDL_Renderer* renderer) {
    const bool known = kind >= BALLOON_1 && kind <= BALLOON_4;
    const BalloonKind none{};
    const BalloonKind& k = known ? BALLOON_KINDS[kind - BALLOON_1] : none;
    const bool wasActive = isActive();

    mPosX = x;
    mPosY = y;
    mWidth = k.size;
    mHeight = k.size;
    mVelX = velx;
    mVelY = 0.0f;
    mGravity = k.gravity;
    mDefaultVelY = k.bounceVelY;
    mMaxVelY = known ? BALLOON_MAX_VELY : 0;
    mScore = k.score;
    mMenace = k.menace;

    // Unknown kinds get the animations without frames.
    mSprite->init(texture, renderer, animationsOf(kind).data(), BALLOON_ANIMATION_COUNT);
    mSprite->setWidth(mWidth);
    mSprite->setHeight(mHeight);
    placeSprite();

    mCollider.r = mWidth / 2;
    shiftColliders();

    mStopped = true;
    mStoppedTimer = 0;
    mVisible = true;
    mInvulnerable = false;
    mBeingCreated = true;
    mCreationCounter = creationCounter;
    mPopping = false;
    mTimeToLive = 0;
    mKind = kind;
    if (mPoolActiveCount != nullptr && isActive() != wasActive) {
        if (isActive())
            ++*mPoolActiveCount;
        else
            --*mPoolActiveCount;
    }

    mSprite->setSpriteClip(mSprite->getAnimationClip(BALLOON_MOVING_ANIMATION, 0));
}

void Balloon::erase() { init(0.0f, 0, NO_KIND, 0.0f, 0, nullptr, nullptr); }

// Clamping lands one pixel inside either wall.
void Balloon::allignTo(int x) {
    mPosX = float(x - mWidth / 2);
    if (mPosX < float(PLAY_AREA_LEFT))
        mPosX = float(PLAY_AREA_LEFT + 1);
    else if (mPosX + mWidth > float(PLAY_AREA_RIGHT))
        mPosX = float(int(PLAY_AREA_RIGHT) - 1 - mWidth);
    placeSprite();
    shiftColliders();
}

void Balloon::update() {
    move();
    setAnimation();
    shiftColliders();
    if (mPopping) {
        mInvulnerable = true;
        mStopped = true;
        if (mTimeToLive == 0)
            erase();
        else
            --mTimeToLive;
    }
}

void Balloon::move() {
    if (!mStopped) {
        mPosX += mVelX;
        if (mPosX < float(PLAY_AREA_LEFT) || mPosX + mWidth > float(PLAY_AREA_RIGHT)) {
            mPosX -= mVelX;
            mVelX = -mVelX;
        }

        // Positions are whole pixels: the vertical step is the speed truncated toward zero.
        mPosY += int(mVelY);
        if (mPosY < int(PLAY_AREA_TOP)) {
            mPosY -= int(mVelY);
            mVelY = -mVelY;
        }
        // The floor bounce speed does not depend on the fall, so a kind always bounces as high.
        if (mPosY + mHeight > int(PLAY_AREA_BOTTOM)) {
            mPosY -= int(mVelY);
            mVelY = -mDefaultVelY;
        }

        if (int(mVelY) > mMaxVelY)
            mVelY = float(mMaxVelY);
        else
            mVelY += mGravity;

        placeSprite();
    } else if (mBeingCreated) {
        // Harmless while it sinks into place; no wall test.
        mStopped = true;
        mInvulnerable = true;
        if (mCreationCounter != 0) {
            if (mCreationCounter % BALLOON_CREATION_SINK_PERIOD == 0) {
                mPosX += mVelX;
                mPosY += 1;
                placeSprite();
                shiftColliders();
            }
            // The blinking doubles its rate for the last updates of the phase.
            if (mCreationCounter > BALLOON_CREATION_FAST_BLINK_FROM)
                mVisible = (mCreationCounter / BALLOON_CREATION_SLOW_BLINK) % 2 == 0;
            else
                mVisible = (mCreationCounter / BALLOON_CREATION_FAST_BLINK) % 2 == 0;
            --mCreationCounter;
        } else {
            mBeingCreated = false;
            mStopped = false;
            mVisible = true;
            mInvulnerable = false;
        }
    } else {
        if (mStoppedTimer != 0)
            --mStoppedTimer;
        else
            mStopped = false;
    }
}

void Balloon::setAnimation() {
    if (mPopping)
        mSprite->animate(BALLOON_POP_ANIMATION);
    else if (mBeingCreated)
        mSprite->animate(BALLOON_BORN_ANIMATION);
    else
        mSprite->animate(BALLOON_MOVING_ANIMATION);
}

// The pop animation runs from its first frame; update erases the balloon after the time to live.
void Balloon::pop() {
    mPopping = true;
    mSprite->setAnimationCounter(0);
    mTimeToLive = BALLOON_POP_TIME_TO_LIVE;
    mStopped = true;
    mStoppedTimer = BALLOON_POP_STOPPED_TIMER;
    mInvulnerable = true;
    mMenace = 0;
}

void Balloon::render() {
    if (mVisible) mSprite->render();
}

int Balloon::getPosX() { return int(mPosX); }
int Balloon::getPosY() { return mPosY; }
float Balloon::getVelY() { return mVelY; }
void Balloon::setVelY(float velY) { mVelY = velY; }
int Balloon::getWidth() { return mWidth; }
int Balloon::getHeight() { return mHeight; }
Uint8 Balloon::getKind() { return mKind; }
Uint16 Balloon::getScore() { return mScore; }

void Balloon::setStop(bool stopped) { mStopped = stopped; }
bool Balloon::isStopped() { return mStopped; }
void Balloon::setStoppedTimer(Uint16 timer) { mStoppedTimer = timer; }
Uint16 Balloon::getStoppedTimer() { return mStoppedTimer; }
void Balloon::setVisible(bool visible) { mVisible = visible; }
bool Balloon::isVisible() { return mVisible; }
void Balloon::setInvulnerable(bool invulnerable) { mInvulnerable = invulnerable; }
bool Balloon::isInvulnerable() { return mInvulnerable; }
void Balloon::setBeingCreated(bool beingCreated) { mBeingCreated = beingCreated; }
bool Balloon::isBeingCreated() { return mBeingCreated; }
void Balloon::setPopping(bool popping) { mPopping = popping; }
bool Balloon::isPopping() { return mPopping; }
void Balloon::setTimeToLive(Uint16 timeToLive) { mTimeToLive = timeToLive; }
Uint16 Balloon::getTimeToLive() { return mTimeToLive; }

Circle* Balloon::getCollider() { return &mCollider; }

// A balloon above the field has a negative row; its centre wraps in 16 bits (never tested then,
// since it is still being created).
void Balloon::shiftColliders() {
    mCollider.x = Uint16(int(mPosX + mCollider.r));
    mCollider.y = Uint16(mPosY + mCollider.r);
}

void Balloon::placeSprite() {
    mSprite->setPosX(float(getPosX()));
    mSprite->setPosY(float(mPosY));
}
