// SPDX-License-Identifier: MIT
// Sprite: a region of a texture drawn at an integer position.
#include "gfx/sprite.h"

// Holds what one draw needs: a position, a clip, and borrowed texture and renderer pointers that
// the destructor only drops. Both init overloads fill everything through the setters, and render
// passes the stored values to LTexture.
Sprite::Sprite() {
    init(0, 0, 0, 0, nullptr, nullptr);
}

Sprite::~Sprite() {
    mTexture = nullptr;
    mRenderer = nullptr;
}

void Sprite::init(int x, int y, int w, int h, LTexture* texture, SDL_Renderer* renderer) {
    setWidth(w);
    setHeight(h);
    setPosX(x);
    setPosY(y);
    setRenderer(renderer);
    setTexture(texture);
    setSpriteClip(0, 0, w, h);
}

void Sprite::init(SDL_Rect rect, LTexture* texture, SDL_Renderer* renderer) {
    setPosX(rect.x);
    setPosY(rect.y);
    setWidth(rect.w);
    setHeight(rect.h);
    setRenderer(renderer);
    setTexture(texture);
    // The rectangle serves as screen position and texture region at once: {32, 16, 8, 8} draws the
    // region at (32, 16) of the texture at (32, 16) on screen.
    setSpriteClip(rect);
}

void Sprite::render() {
    // Needs a texture to be set; the stored width and height play no part here.
    mTexture->render(mRenderer, mPosX, mPosY, &mSpriteClip, 0.0, nullptr, SDL_FLIP_NONE);
}

int Sprite::getPosX() {
    return mPosX;
}

int Sprite::getPosY() {
    return mPosY;
}

int Sprite::getWidth() {
    return mWidth;
}

int Sprite::getHeight() {
    return mHeight;
}

void Sprite::setPosX(int x) {
    mPosX = x;
}

void Sprite::setPosY(int y) {
    mPosY = y;
}

void Sprite::setWidth(int w) {
    // A width of 65537 is kept as 1.
    mWidth = static_cast<Uint16>(w);
}

void Sprite::setHeight(int h) {
    mHeight = static_cast<Uint16>(h);
}

SDL_Rect Sprite::getSpriteClip() {
    return mSpriteClip;
}

void Sprite::setSpriteClip(SDL_Rect rect) {
    mSpriteClip = rect;
}

void Sprite::setSpriteClip(int x, int y, int w, int h) {
    mSpriteClip = SDL_Rect{x, y, w, h};
}

LTexture* Sprite::getTexture() {
    return mTexture;
}

void Sprite::setTexture(LTexture* texture) {
    mTexture = texture;
}

void Sprite::setRenderer(SDL_Renderer* renderer) {
    mRenderer = renderer;
}
