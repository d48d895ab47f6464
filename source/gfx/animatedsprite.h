// SPDX-License-Identifier: MIT
// AnimatedSprite: a moving sprite with a table of animations whose frames are regions of its texture.
// One counter serves every animation; the owner resets it to start a new animation at frame 0.
#pragma once

#include "constants.h"
#include "gfx/movingsprite.h"

class AnimatedSprite : public MovingSprite {
public:
    AnimatedSprite();
    ~AnimatedSprite();

    struct Animation {
        SDL_Rect frames[MAX_ANIMATION_FRAMES];
        Uint8 numFrames;
        Uint8 speed;  // animate calls per frame
        bool loop;
        Uint8 framesSet;  // frames[0 .. framesSet) may be other than empty: what init clears
    };

    // Empties the animation table; position, size, clip and motion stay as they are.
    void init(LTexture* texture, SDL_Renderer* renderer);
    // The same, then animations 0 to count - 1 copied whole from a prepared table of the caller's
    // (frames up to each one's framesSet) in one pass: a pooled balloon takes its kind's table on
    // every split.
    void init(LTexture* texture, SDL_Renderer* renderer, const Animation* animations, Uint8 count);

    // Advances the given animation by one call; the frame is worked out from the counter.
    void animate(int animation);

    void setCurrentFrame(Uint8 frame);
    void setAnimationCounter(Uint16 counter);

    void setAnimationFrames(Uint8 animation, Uint8 frame, int x, int y, int w, int h);
    void setAnimationSpeed(Uint8 animation, Uint8 speed);
    void setAnimationNumFrames(Uint8 animation, Uint8 count);
    void setAnimationLoop(Uint8 animation, bool loop);

    SDL_Rect getAnimationClip(Uint8 animation, Uint8 frame);

protected:
    void noteSet(Uint8 animation);
    static void empty(Animation& a);

    Animation mAnimation[MAX_ANIMATIONS];
    Uint8 mAnimationsSet;  // mAnimation[0 .. mAnimationsSet) may be other than empty
    Uint8 mCurrentFrame;
    Uint16 mAnimationCounter;
};
