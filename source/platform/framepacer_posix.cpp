// SPDX-License-Identifier: MIT
// The frame pacer's clock on POSIX systems: SDL's high-resolution counter and nanosleep.
#include "platform/framepacer.h"

#include <cerrno>
#include <ctime>

namespace {

const Uint64 NANOSECONDS_PER_SECOND = 1000000000u;

Uint64 systemNow() {
    return SDL_GetPerformanceCounter();
}

// nanosleep to the nanosecond; SDL_Delay only sleeps whole milliseconds.
void systemSleep(Uint64 counts) {
    const Uint64 ns = counts * NANOSECONDS_PER_SECOND / SDL_GetPerformanceFrequency();
    timespec left{static_cast<time_t>(ns / NANOSECONDS_PER_SECOND), static_cast<long>(ns % NANOSECONDS_PER_SECOND)};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace

PacingClock systemPacingClock() {
    return PacingClock{systemNow, SDL_GetPerformanceFrequency(), systemSleep};
}
