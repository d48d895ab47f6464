// SPDX-License-Identifier: MIT
// The frame pacer's clock on Windows: SDL's high-resolution counter, and a wait on a waitable timer
// of high resolution (Sleep keeps to the system's tick, 15.6 ms unless raised for everyone).
#include "platform/framepacer.h"

#include <windows.h>

namespace {

// Windows 10 (1803) and later; older systems refuse the flag and get a plain timer.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

const Uint64 TIMER_UNITS_PER_SECOND = 10000000u;  // a due time counts 100 ns units

HANDLE pacingTimer() {
    static const HANDLE timer = [] {
        HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        return made != nullptr ? made : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    return timer;
}

Uint64 systemNow() {
    return SDL_GetPerformanceCounter();
}

void systemSleep(Uint64 counts) {
    const Uint64 units = counts * TIMER_UNITS_PER_SECOND / SDL_GetPerformanceFrequency();
    const HANDLE timer = pacingTimer();
    LARGE_INTEGER due;
    due.QuadPart = -LONGLONG(units);  // negative: relative to now
    if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        Sleep(DWORD(units * 1000 / TIMER_UNITS_PER_SECOND));
        return;
    }
    WaitForSingleObject(timer, INFINITE);
}

}  // namespace

PacingClock systemPacingClock() {
    return PacingClock{systemNow, SDL_GetPerformanceFrequency(), systemSleep};
}
