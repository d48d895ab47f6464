// SPDX-License-Identifier: MIT
// SDL's heap as the calling thread uses it, while an SdlHeap is alive: the blocks the thread takes
// with SDL_malloc, SDL_calloc and SDL_realloc and has not given back (`held`), so a test shows a
// unit gives back all it takes whatever other threads of the test run do; or, made `refusing`,
// those calls give null as when memory has run out, so a test reaches the way a unit carries on
// when SDL cannot help. Other threads go on as before.
#pragma once

#include <SDL2/SDL.h>

class SdlHeap {
public:
    enum Mode { COUNTING, REFUSING };

    explicit SdlHeap(Mode mode = COUNTING) {
        // The thread's error message has its room first: SDL makes it at the thread's first
        // error (again after an SDL_Quit), which is no block of the unit's, and an out-of-memory
        // error with no room for its message would recurse.
        SDL_ClearError();
        SDL_GetMemoryFunctions(&sMalloc, &sCalloc, &sRealloc, &sFree);
        SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, watchedFree);
        tHeld = 0;
        tRefusing = mode == REFUSING;
        tWatching = true;
    }
    ~SdlHeap() {
        tWatching = false;
        tRefusing = false;
        SDL_SetMemoryFunctions(sMalloc, sCalloc, sRealloc, sFree);
    }
    SdlHeap(const SdlHeap&) = delete;
    SdlHeap& operator=(const SdlHeap&) = delete;

    // Blocks this thread took since the SdlHeap began and has not given back.
    long held() const { return tHeld; }

private:
    static void* taken(void* block) {
        if (block != nullptr && tWatching) tHeld++;
        return block;
    }
    static void* SDLCALL watchedMalloc(size_t size) { return tRefusing ? nullptr : taken(sMalloc(size)); }
    static void* SDLCALL watchedCalloc(size_t count, size_t size) {
        return tRefusing ? nullptr : taken(sCalloc(count, size));
    }
    static void* SDLCALL watchedRealloc(void* block, size_t size) {
        if (tRefusing) return nullptr;
        void* moved = sRealloc(block, size);
        return block == nullptr ? taken(moved) : moved;
    }
    static void SDLCALL watchedFree(void* block) {
        if (block != nullptr && tWatching) tHeld--;
        sFree(block);
    }

    static inline SDL_malloc_func sMalloc = nullptr;
    static inline SDL_calloc_func sCalloc = nullptr;
    static inline SDL_realloc_func sRealloc = nullptr;
    static inline SDL_free_func sFree = nullptr;
    static inline thread_local long tHeld = 0;
    static inline thread_local bool tRefusing = false;
    static inline thread_local bool tWatching = false;
};
