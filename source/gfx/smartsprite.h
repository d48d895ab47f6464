// SPDX-License-Identifier: MIT
// SmartSprite: travels under its own velocity and acceleration to a destination, stops exactly on
// it, waits there for a number of updates, then switches itself off (id -1, the play pool) or
// reports EVENT_COMPLETED into its owner's event array (the intro and title screens).
#pragma once

#include "gfx/animatedsprite.h"

// Everything a sprite is given before it runs: where it starts, its size, how it moves, its
// picture, its destination and how many updates it waits there.
struct SmartSpriteSetup {
    float x, y;
    int w, h;
    float velX, velY;
    float accelX, accelY;
    SDL_Rect clip;
    bool enabled;
    Uint16 enabledTimer;
    int destX, destY;
};

class SmartSprite : public AnimatedSprite {
public:
    SmartSprite();
    ~SmartSprite();

    // Disabled, at rest at (0, 0), no id; the animation table is left alone.
    void init(LTexture* texture, SDL_Renderer* renderer);
    // The same, then the whole setup; still no id.
    void init(LTexture* texture, SDL_Renderer* renderer, const SmartSpriteSetup& setup);
    void erase();

    bool isEnabled();
    void setEnabled(bool enabled);

    Uint16 getEnabledTimer();
    void setEnabledTimer(Uint16 time);

    int getDestX();
    int getDestY();
    void setDestX(int x);
    void setDestY(int y);

    void setId(int id);
    void setIntroEvents(Uint8* events);

    // One logic tick; returns whether the sprite is on its destination.
    bool update();
    bool isOnDestination();

    // Nothing when disabled.
    void render();

private:
    bool mEnabled;
    Uint16 mEnabledTimer;  // updates still to wait on the destination
    bool mIsOnDestination;
    int mDestX;
    int mDestY;
    int mId;               // slot in mIntroEvents; -1 for none
    Uint8* mIntroEvents;   // not owned
};
