// SPDX-License-Identifier: MIT
// Standard output sent to /dev/null while alive, for the tools and benchmarks that bring up the
// real game: its start-up and shut-down reports would mix with what they print themselves.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietStdout {
public:
    // Not quiet: standard output is left alone.
    explicit QuietStdout(bool quiet = true) {
        if (!quiet) return;
        std::fflush(stdout);
        mSaved = dup(STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            close(devNull);
        }
    }
    ~QuietStdout() {
        if (mSaved < 0) return;
        std::fflush(stdout);
        dup2(mSaved, STDOUT_FILENO);
        close(mSaved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int mSaved = -1;
};
