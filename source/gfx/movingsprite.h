// SPDX-License-Identifier: MIT
// MovingSprite: a sprite with a float position, velocity and acceleration, stepped once per update.
// The integer position of Sprite is neither used nor updated.
#pragma once

#include "gfx/sprite.h"

class MovingSprite : public Sprite {
public:
    MovingSprite();
    ~MovingSprite();

    void init(float x, float y, int w, int h, float velx, float vely, float accelx, float accely,
              LTexture* texture, SDL_Renderer* renderer);

    // One physics step: position by the old velocity, then velocity by the acceleration.
    void move();

    // Draws at the position truncated toward zero.
    void render();

    float getPosX();
    float getPosY();
    float getVelX();
    float getVelY();
    float getAccelX();
    float getAccelY();
    void setPosX(float x);
    void setPosY(float y);
    void setVelX(float x);
    void setVelY(float y);
    void setAccelX(float x);
    void setAccelY(float y);

protected:
    float mX;
    float mY;
    float mVelX;  // pixels per update
    float mVelY;
    float mAccelX;  // pixels per update per update
    float mAccelY;
};
