// SPDX-License-Identifier: MIT
// Sprite: an integer position, a size and the region of a texture that is drawn. The base of the
// sprite family (MovingSprite, AnimatedSprite, SmartSprite); no virtual functions, a derived class
// hides the operations it redefines.
#pragma once

#include <SDL2/SDL.h>

#include "gfx/ltexture.h"

class Sprite {
public:
    Sprite();
    ~Sprite();

    void init(int x, int y, int w, int h, LTexture* texture, SDL_Renderer* renderer);
    // Position, size and clip all from the rectangle.
    void init(SDL_Rect rect, LTexture* texture, SDL_Renderer* renderer);

    void render();

    int getPosX();
    int getPosY();
    int getWidth();
    int getHeight();
    void setPosX(int x);
    void setPosY(int y);
    // Width and height are kept in 16 bits (the low 16 bits of the argument).
    void setWidth(int w);
    void setHeight(int h);

    SDL_Rect getSpriteClip();
    void setSpriteClip(SDL_Rect rect);
    void setSpriteClip(int x, int y, int w, int h);

    LTexture* getTexture();
    void setTexture(LTexture* texture);
    void setRenderer(SDL_Renderer* renderer);

protected:
    int mPosX;
    int mPosY;
    // For the owner's layout and collisions; the drawn size is the clip's.
    Uint16 mWidth;
    Uint16 mHeight;
    SDL_Renderer* mRenderer;  // not owned
    LTexture* mTexture;       // not owned
    SDL_Rect mSpriteClip;
};
