// SPDX-License-Identifier: MIT
// A handled signal every millisecond (SIGALRM from an interval timer) for as long as it lives, for
// the tests that show a wait of the game's goes on through signals, as it must through the close
// signals it handles. POSIX only.
#pragma once

#include <signal.h>
#include <sys/time.h>

class MillisecondSignals {
public:
    MillisecondSignals() {
        sInterruptions = 0;
        struct sigaction counted = {};
        counted.sa_handler = [](int) { sInterruptions = sInterruptions + 1; };
        sigemptyset(&counted.sa_mask);
        mHandled = sigaction(SIGALRM, &counted, &mBefore) == 0;
        const itimerval everyMillisecond{{0, 1000}, {0, 1000}};
        mTimed = mHandled && setitimer(ITIMER_REAL, &everyMillisecond, nullptr) == 0;
    }
    ~MillisecondSignals() {
        const itimerval off{};
        if (mTimed) setitimer(ITIMER_REAL, &off, nullptr);
        if (mHandled) sigaction(SIGALRM, &mBefore, nullptr);
    }
    MillisecondSignals(const MillisecondSignals&) = delete;
    MillisecondSignals& operator=(const MillisecondSignals&) = delete;

    // Whether the signals come at all.
    bool running() const { return mTimed; }
    // The signals handled since it began.
    int interruptions() const { return sInterruptions; }

private:
    static inline volatile sig_atomic_t sInterruptions = 0;
    struct sigaction mBefore = {};
    bool mHandled = false;
    bool mTimed = false;
};
