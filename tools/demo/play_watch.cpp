// SPDX-License-Identifier: MIT
// Counting pops and families from the balloon pool.
#include "play_watch.h"

#include <cstdlib>

#include "game/gamedirector.h"
#include "play/balloon.h"

namespace {

// A balloon popped in the tick just run: pop() sets its time to live, and the next update of
// the balloon is the first to count it down.
bool poppedThisTick(Balloon* b) {
    return b->isActive() && b->isPopping() && b->getTimeToLive() == BALLOON_POP_TIME_TO_LIVE;
}

int centreColumn(Balloon* b) {
    return b->getPosX() + b->getWidth() / 2;
}

}  // namespace

void PlayWatch::start(GameDirector* director) {
    mLiveInFamily.clear();
    for (int& n : mPops) n = 0;
    for (int i = 0; i < MAX_BALLOONS; i++) {
        mFamily[i] = -1;
        mWasPopping[i] = false;
    }
    afterTick(director);  // the first balloon of the reset
}

void PlayWatch::afterTick(GameDirector* director) {
    Balloon* const* pool = director->mBalloon;
    bool fresh[MAX_BALLOONS];
    for (int i = 0; i < MAX_BALLOONS; i++) {
        Balloon* b = pool[i];
        // A slot holds a new balloon when it was free, or when its popping balloon was erased
        // and the slot taken again within the tick.
        fresh[i] = b->isActive() && (mFamily[i] < 0 || (mWasPopping[i] && (!b->isPopping() || poppedThisTick(b))));
        if (!b->isActive()) mFamily[i] = -1;
    }

    // New large balloons start families. Children are placed on their parent's centre column and
    // top row in the tick the parent pops; parents are settled before their children, larger
    // kinds first, since a child may split again within the same tick.
    for (Uint8 kind = BALLOON_4; kind >= BALLOON_1; kind--) {
        for (int i = 0; i < MAX_BALLOONS; i++) {
            if (!fresh[i] || pool[i]->getKind() != kind) continue;
            int family = -1;
            if (kind == BALLOON_4) {
                family = static_cast<int>(mLiveInFamily.size());
                mLiveInFamily.push_back(0);
            } else {
                int best = MAX_BALLOONS;
                for (int p = 0; p < MAX_BALLOONS; p++) {
                    Balloon* parent = pool[p];
                    if (p == i || mFamily[p] < 0 || !poppedThisTick(parent) || parent->getKind() != kind + 1 ||
                        parent->getPosY() != pool[i]->getPosY())
                        continue;
                    const int off = abs(centreColumn(parent) - centreColumn(pool[i]));
                    if (off < best) {
                        best = off;
                        family = mFamily[p];
                    }
                }
                if (family < 0) {  // not seen split: counted as a family of its own
                    family = static_cast<int>(mLiveInFamily.size());
                    mLiveInFamily.push_back(0);
                }
            }
            mFamily[i] = family;
            mLiveInFamily[family]++;
        }
        if (kind == BALLOON_1) break;
    }

    for (int i = 0; i < MAX_BALLOONS; i++) {
        Balloon* b = pool[i];
        if (poppedThisTick(b)) {
            mPops[b->getKind()]++;
            if (mFamily[i] >= 0) mLiveInFamily[mFamily[i]]--;
        }
        mWasPopping[i] = b->isActive() && b->isPopping();
    }
}

int PlayWatch::pops() const {
    int n = 0;
    for (int k = BALLOON_1; k <= BALLOON_4; k++) n += mPops[k];
    return n;
}

int PlayWatch::familiesCleared() const {
    int n = 0;
    for (int live : mLiveInFamily) n += live == 0 ? 1 : 0;
    return n;
}
