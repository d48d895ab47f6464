// SPDX-License-Identifier: MIT
// AnimatedSprite: frame arithmetic of the sprite animations.
#include "gfx/animatedsprite.h"

#include <cstring>

AnimatedSprite::AnimatedSprite() {
    // A new table is empty all over once init has been through all of it.
    for (Animation& a : mAnimation) a.framesSet = MAX_ANIMATION_FRAMES;
    mAnimationsSet = MAX_ANIMATIONS;
    init(nullptr, nullptr);
}

AnimatedSprite::~AnimatedSprite() {
    init(nullptr, nullptr);
}

void AnimatedSprite::empty(Animation& a) {
    a.numFrames = 0;
    a.speed = 0;
    a.loop = true;
    std::memset(a.frames, 0, sizeof(SDL_Rect) * a.framesSet);
    a.framesSet = 0;
}

void AnimatedSprite::init(LTexture* texture, SDL_Renderer* renderer) {
    init(texture, renderer, nullptr, 0);
}

void AnimatedSprite::init(LTexture* texture, SDL_Renderer* renderer, const Animation* animations, Uint8 count) {
    setRenderer(renderer);
    setTexture(texture);
    // Only the animations and frames ever set are emptied: clearing the whole table was most of
    // the cost of a pop.
    for (Uint8 i = count; i < mAnimationsSet; i++) empty(mAnimation[i]);
    for (Uint8 i = 0; i < count; i++) {
        Animation& a = mAnimation[i];
        const Animation& from = animations[i];
        if (a.framesSet > from.framesSet)
            std::memset(a.frames + from.framesSet, 0, sizeof(SDL_Rect) * (a.framesSet - from.framesSet));
        std::memcpy(a.frames, from.frames, sizeof(SDL_Rect) * from.framesSet);
        a.numFrames = from.numFrames;
        a.speed = from.speed;
        a.loop = from.loop;
        a.framesSet = from.framesSet;
    }
    mAnimationsSet = count;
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

void AnimatedSprite::noteSet(Uint8 animation) {
    if (animation >= mAnimationsSet) mAnimationsSet = Uint8(animation + 1);
}

void AnimatedSprite::setAnimationFrames(Uint8 animation, Uint8 frame, int x, int y, int w, int h) {
    noteSet(animation);
    Animation& a = mAnimation[animation];
    a.frames[frame] = SDL_Rect{x, y, w, h};
    if (frame >= a.framesSet) a.framesSet = Uint8(frame + 1);
}

void AnimatedSprite::setAnimationSpeed(Uint8 animation, Uint8 speed) {
    noteSet(animation);
    mAnimation[animation].speed = speed;
}

void AnimatedSprite::setAnimationNumFrames(Uint8 animation, Uint8 count) {
    noteSet(animation);
    mAnimation[animation].numFrames = count;
}

void AnimatedSprite::setAnimationLoop(Uint8 animation, bool loop) {
    noteSet(animation);
    mAnimation[animation].loop = loop;
}

SDL_Rect AnimatedSprite::getAnimationClip(Uint8 animation, Uint8 frame) {
    return mAnimation[animation].frames[frame];
}
