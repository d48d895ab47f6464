// SPDX-License-Identifier: MIT
// Watches a game tick by tick from the outside and counts what the demo is judged by: balloons
// popped (by kind) and whole families of large balloons cleared. A family is a BALLOON_4 with
// every balloon its splits made; it is cleared when the last of them has popped.
#pragma once

#include <vector>

#include "constants.h"

class GameDirector;

class PlayWatch {
public:
    // Call right after a game reset, before its first tick.
    void start(GameDirector* director);
    // Call after every tick.
    void afterTick(GameDirector* director);

    int pops() const;
    int popsOfKind(Uint8 kind) const { return mPops[kind]; }
    int families() const { return static_cast<int>(mLiveInFamily.size()); }
    int familiesCleared() const;

private:
    // Per balloon slot: the family of the balloon in it, -1 for a free slot, and whether it was
    // already popping after the last tick.
    int mFamily[MAX_BALLOONS];
    bool mWasPopping[MAX_BALLOONS];
    std::vector<int> mLiveInFamily;  // unpopped balloons per family
    int mPops[BALLOON_4 + 1] = {};
};
