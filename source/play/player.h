// SPDX-License-Identifier: MIT
// Player: the office worker walking the floor of the play field. Drawn as legs with a body on
// top; keeps the score, the score multiplier, the fire cooldown, the extra hit and the
// invulnerability that follows losing it. The director decides collisions, points and deaths.
#pragma once

#include "constants.h"
#include "gfx/animatedsprite.h"

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Called at every game reset with the floor position and the two sheets.
    void init(float x, int y, LTexture* legsTexture, LTexture* bodyTexture, SDL_Renderer* renderer);

    // One input code per call, from the game input or the demo.
    void setInput(Uint8 input);
    void setWalkingStatus(Uint8 status);
    void setFiringStatus(Uint8 status);

    // Once per tick of play.
    void update();
    void move();
    void setAnimation();
    void render();

    int getPosX();
    int getPosY();
    int getWidth();
    int getHeight();

    bool canFire();
    void setFireCooldown(int cooldown);
    void updateCooldown();

    int getScore();
    void setScore(int score);
    void addScore(int score);

    bool isAlive();
    void setAlive(bool alive);

    float getScoreMultiplier();
    void setScoreMultiplier(float multiplier);
    void incScoreMultiplier();
    void decScoreMultiplier();

    bool isInvulnerable();
    void setInvulnerable(bool invulnerable);
    bool getInvulnerableTimer();  // true while the countdown runs
    void setInvulnerableTimer(Uint16 timer);
    void updateInvulnerableTimer();

    bool hasExtraHit();
    void giveExtraHit();
    void removeExtraHit();

    Circle* getCollider();
    void shiftColliders();

private:
    float mPosX;
    int mPosY;
    Uint8 mWidth;
    Uint8 mHeight;
    float mVelX;        // pixels per update
    float mBaseSpeed;   // pixels per update
    int mFireCooldown;  // updates until the next shot
    int mScore;
    float mScoreMultiplier;
    Uint8 mStatusWalking;
    Uint8 mStatusFiring;
    bool mAlive;
    bool mInvulnerable;
    Uint16 mInvulnerableTimer;  // updates
    bool mExtraHit;
    AnimatedSprite* mSpriteLegs;
    AnimatedSprite* mSpriteBody;
    Circle mCollider;
};
