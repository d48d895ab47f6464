// SPDX-License-Identifier: MIT
// Item: a pick-up dropped by a popped balloon. Thrown up with a random sideways speed, it falls,
// comes to rest on the floor, blinks when its time is nearly up and is removed after its
// lifetime. The director keeps a pool of MAX_ITEMS; class NO_KIND marks a free item.
#pragma once

#include "constants.h"
#include "gfx/animatedsprite.h"

class Item {
public:
    Item();
    ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // Draws one rand() for the sideways speed, whatever the class (also NO_KIND).
    void init(Uint8 itemClass, float x, float y, LTexture* texture, SDL_Renderer* renderer);

    // Once per tick of play.
    void update();
    void move();
    void render();
    void erase();

    // Centres the item on column x, kept inside the side walls.
    void allignTo(int x);

    float getPosX();
    float getPosY();
    int getWidth();
    int getHeight();
    Uint8 getClass();
    // Updates left; shown by the debug overlay.
    Uint16 getTimeToLive();
    bool isEnabled();
    void setEnabled(bool enabled);
    Circle* getCollider();
    void shiftColliders();

private:
    void updateTimeToLive();
    void checkTimeToLive();

    Uint16 mTimeToLive;  // updates
    float mPosX;
    float mPosY;
    Uint8 mWidth;
    Uint8 mHeight;
    float mVelX;    // pixels per update
    float mVelY;    // pixels per update, positive is down
    float mAccelX;  // pixels per update per update
    float mAccelY;  // gravity
    AnimatedSprite* mSprite;
    Uint8 mClass;
    bool mEnabled;
    Circle mCollider;
};
