// SPDX-License-Identifier: MIT
// AnimatedSprite: frame arithmetic of the sprite animations.
#include "animatedsprite.h"

#include <cstring>

AnimatedSprite::AnimatedSprite() {
    init(nullptr, nullptr);
}

AnimatedSprite::~AnimatedSprite() {
    init(nullptr, nullptr);
}

void AnimatedSprite::init(LTexture* texture, SDL_Renderer* renderer) {
    setRenderer(renderer);
    setTexture(texture);
    for (Animation& a : mAnimation) {
        a.numFrames = 0;
        a.speed = 0;
        a.loop = true;
        // In one block: a pooled balloon runs this on every split, and rect by rect it was
        // most of the cost of a pop.
        std::memset(a.frames, 0, sizeof(a.frames));
    }
    mCurrentFrame = 0;
    mAnimationCounter = 0;
}

void AnimatedSprite::animate(int animation) {
    Animation& a = mAnimation[animation];
    // An animation that was never given a speed has no frame to show.
    if (a.speed == 0) return;

    mCurrentFrame = static_cast<Uint8>(mAnimationCounter / a.speed);
    if (mCurrentFrame < a.numFrames) {
        setSpriteClip(a.frames[mCurrentFrame]);
        mAnimationCounter++;
    } else if (a.loop) {
        // The last frame stays one more call; the next call shows frame 0.
        mAnimationCounter = 0;
    } else {
        mCurrentFrame = a.numFrames;
    }
}

void AnimatedSprite::setCurrentFrame(Uint8 frame) {
    mCurrentFrame = frame;
}

void AnimatedSprite::setAnimationCounter(Uint16 counter) {
    mAnimationCounter = counter;
}

void AnimatedSprite::setAnimationFrames(Uint8 animation, Uint8 frame, int x, int y, int w, int h) {
    mAnimation[animation].frames[frame] = SDL_Rect{x, y, w, h};
}

void AnimatedSprite::setAnimationSpeed(Uint8 animation, Uint8 speed) {
    mAnimation[animation].speed = speed;
}

void AnimatedSprite::setAnimationNumFrames(Uint8 animation, Uint8 count) {
    mAnimation[animation].numFrames = count;
}

void AnimatedSprite::setAnimationLoop(Uint8 animation, bool loop) {
    mAnimation[animation].loop = loop;
}

SDL_Rect AnimatedSprite::getAnimationClip(Uint8 animation, Uint8 frame) {
    return mAnimation[animation].frames[frame];
}
