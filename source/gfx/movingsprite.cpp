// SPDX-License-Identifier: MIT
// MovingSprite: float position, velocity and acceleration.
#include "gfx/movingsprite.h"

// Steps a float position by velocity and acceleration and draws there with the texture, clip and
// renderer kept in Sprite. An owner sets the state through init or the setters, then calls move
// for each step and render for each draw. The position accessors here hide Sprite's integer ones.
MovingSprite::MovingSprite() {
    init(0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr);
}

MovingSprite::~MovingSprite() {
    init(0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr);
}

void MovingSprite::init(float x, float y, int w, int h, float velx, float vely, float accelx, float accely,
                        LTexture* texture, SDL_Renderer* renderer) {
    setWidth(w);
    setHeight(h);
    setPosX(x);
    setPosY(y);
    setVelX(velx);
    setVelY(vely);
    setAccelX(accelx);
    setAccelY(accely);
    setTexture(texture);
    setRenderer(renderer);
    // The clip starts as the texture's top-left corner at the sprite's own size.
    setSpriteClip(0, 0, w, h);
}

// From x 10, velocity 2 and acceleration 0.5, one step gives x 12 and velocity 2.5, the next x
// 14.5.
void MovingSprite::move() {
    mX += mVelX;
    mY += mVelY;
    mVelX += mAccelX;
    mVelY += mAccelY;
}

// Needs a texture to be set. An x of 10.9 draws at 10, and -0.9 at 0.
void MovingSprite::render() {
    mTexture->render(mRenderer, static_cast<int>(mX), static_cast<int>(mY), &mSpriteClip, 0.0, nullptr,
                     SDL_FLIP_NONE);
}

float MovingSprite::getPosX() {
    return mX;
}

float MovingSprite::getPosY() {
    return mY;
}

float MovingSprite::getVelX() {
    return mVelX;
}

float MovingSprite::getVelY() {
    return mVelY;
}

float MovingSprite::getAccelX() {
    return mAccelX;
}

float MovingSprite::getAccelY() {
    return mAccelY;
}

void MovingSprite::setPosX(float x) {
    mX = x;
}

void MovingSprite::setPosY(float y) {
    mY = y;
}

void MovingSprite::setVelX(float x) {
    mVelX = x;
}

void MovingSprite::setVelY(float y) {
    mVelY = y;
}

void MovingSprite::setAccelX(float x) {
    mAccelX = x;
}

void MovingSprite::setAccelY(float y) {
    mAccelY = y;
}
