// SPDX-License-Identifier: MIT
// Bullet: a shot of the player, straight up or diagonally up-left or up-right at a fixed speed.
// It frees its own slot when it leaves the play field. The director keeps a pool of MAX_BULLETS.
#pragma once

#include "constants.h"
#include "gfx/sprite.h"

class Bullet {
public:
    Bullet();
    ~Bullet();
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    // A kind that is not a BULLET_* kind keeps the previous sideways step and picture.
    void init(int x, int y, int kind, LTexture* texture, SDL_Renderer* renderer);
    // MSG_BULLET_OUT when this step left the field (the bullet is then free), else MSG_OK.
    Uint8 move();
    void render();
    void erase();
    bool isActive();

    int getPosX();
    int getPosY();
    void setPosX(int x);
    void setPosY(int y);
    int getVelY();
    int getKind();
    Circle* getCollider();
    void shiftColliders();

private:
    int mPosX;
    int mPosY;
    Uint8 mWidth;
    Uint8 mHeight;
    int mVelX = 0;  // pixels per update
    int mVelY;      // pixels per update
    int mKind;
    Sprite* mSprite;
    Circle mCollider;
};
