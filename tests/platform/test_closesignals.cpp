// SPDX-License-Identifier: MIT
// The system's close requests as the game sees them: each of SIGHUP, SIGTERM and SIGINT is noted
// while watched, one the process was started to ignore stays ignored, and the end of the watch
// gives back the handling there was before.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include "platform/closesignals.h"
#include "support/closesignals.h"

namespace {

void (*handlerOf(int signal))(int) {
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(CloseRequests, EachCloseSignalIsNotedWhileWatchedAndTheOldHandlingComesBack) {
    DefaultCloseSignals terminal;
    for (int signal : CLOSE_SIGNALS) {
        SCOPED_TRACE(strsignal(signal));
        void (*before)(int) = handlerOf(signal);
        watchCloseRequests();
        EXPECT_FALSE(closeRequested());
        raise(signal);  // the test process would end here without the watch
        EXPECT_TRUE(closeRequested());
        watchCloseRequests();
        EXPECT_FALSE(closeRequested()) << "a new watch starts without a request";
        unwatchCloseRequests();
        EXPECT_FALSE(closeRequested());
        EXPECT_EQ(handlerOf(signal), before);
    }
}

// Started with nohup, or in the background of a script, the game goes on as it was told to.
TEST(CloseRequests, ASignalTheProcessIgnoresStaysIgnored) {
    for (int signal : CLOSE_SIGNALS) {
        SCOPED_TRACE(strsignal(signal));
        void (*before)(int) = ::signal(signal, SIG_IGN);
        watchCloseRequests();
        raise(signal);
        EXPECT_FALSE(closeRequested());
        unwatchCloseRequests();
        EXPECT_EQ(handlerOf(signal), SIG_IGN);
        ::signal(signal, before);
    }
}

}  // namespace
