// SPDX-License-Identifier: MIT
// Balloon: a coffee bubble of one of four sizes. It drifts sideways, falls, bounces off walls,
// ceiling and floor (the floor always sends it up at its kind's speed), sinks blinking into place
// when new and plays its pop animation when hit. The director keeps a pool of MAX_BALLOONS;
// a slot whose kind is NO_KIND is free.
#pragma once

#include "constants.h"
#include "gfx/animatedsprite.h"

class Balloon {
public:
    // A pooled balloon keeps its pool's count of active balloons: every init (and so every erase)
    // that turns the balloon on or off changes it, whoever calls it.
    explicit Balloon(Uint8* poolActiveCount = nullptr);
    ~Balloon();
    Balloon(const Balloon&) = delete;
    Balloon& operator=(const Balloon&) = delete;

    // Every balloon starts stopped and in its creation phase, which lasts creationCounter + 1
    // updates (one update for a counter of 0).
    void init(float x, int y, Uint8 kind, float velx, Uint16 creationCounter, LTexture* texture,
              SDL_Renderer* renderer);
    void erase();
    // Inline, like getMenace: the rules ask all 75 slots several times for every pop.
    bool isActive() { return mKind != NO_KIND; }

    // Centres the balloon on column x, kept inside the side walls.
    void allignTo(int x);

    // Once per tick of play for every active balloon.
    void update();
    void move();
    void setAnimation();
    void pop();
    void render();

    int getPosX();
    int getPosY();
    float getVelY();
    void setVelY(float velY);
    int getWidth();
    int getHeight();
    Uint8 getKind();
    Uint16 getScore();
    Uint8 getMenace() { return mMenace; }

    void setStop(bool stopped);
    bool isStopped();
    void setStoppedTimer(Uint16 timer);
    Uint16 getStoppedTimer();
    void setVisible(bool visible);
    bool isVisible();
    void setInvulnerable(bool invulnerable);
    bool isInvulnerable();
    void setBeingCreated(bool beingCreated);
    bool isBeingCreated();
    void setPopping(bool popping);
    bool isPopping();
    void setTimeToLive(Uint16 timeToLive);
    Uint16 getTimeToLive();

    Circle* getCollider();
    void shiftColliders();

private:
    void placeSprite();

    float mPosX;
    int mPosY;
    Uint8 mWidth;
    Uint8 mHeight;
    float mVelX;         // pixels per update
    float mVelY;         // pixels per update, positive is down
    float mGravity;      // added to mVelY every moving update
    float mDefaultVelY;  // upward speed given by a floor bounce
    int mMaxVelY;        // cap of the truncated falling speed
    Uint16 mScore;       // points before the multiplier
    Uint8 mMenace;       // weight in the difficulty sum while alive and not popped
    bool mStopped;
    Uint16 mStoppedTimer;  // updates
    bool mVisible;
    bool mInvulnerable;
    bool mBeingCreated;
    bool mPopping;
    Uint16 mTimeToLive;       // updates left while popping
    Uint16 mCreationCounter;  // updates left in the creation phase
    Uint8 mKind = NO_KIND;
    Uint8* mPoolActiveCount;
    AnimatedSprite* mSprite;
    Circle mCollider;
};
