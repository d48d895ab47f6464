// SPDX-License-Identifier: MIT
// The system's close signals (SIGHUP, SIGTERM, SIGINT) as a game started from a terminal has them:
// handled by default, whatever the test run inherited (a run under nohup, or in the background of
// a script, ignores some of them, and the game keeps an ignored one ignored).
#pragma once

#include <signal.h>

const int CLOSE_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};

// For the life of the object; what there was comes back after it.
class DefaultCloseSignals {
public:
    DefaultCloseSignals() {
        for (int i = 0; i < COUNT; i++) mBefore[i] = signal(CLOSE_SIGNALS[i], SIG_DFL);
    }
    ~DefaultCloseSignals() {
        for (int i = 0; i < COUNT; i++) signal(CLOSE_SIGNALS[i], mBefore[i]);
    }
    DefaultCloseSignals(const DefaultCloseSignals&) = delete;
    DefaultCloseSignals& operator=(const DefaultCloseSignals&) = delete;

    // In a child about to start the game: the default handling, for good.
    static void setInChild() {
        for (int signal : CLOSE_SIGNALS) ::signal(signal, SIG_DFL);
    }

private:
    static const int COUNT = int(sizeof(CLOSE_SIGNALS) / sizeof(CLOSE_SIGNALS[0]));
    void (*mBefore[COUNT])(int);
};
