// SPDX-License-Identifier: MIT
// SDL's heap out of memory for the calling thread while a RefusingSdlHeap is alive: SDL_malloc,
// SDL_calloc and SDL_realloc give null there, as when memory has run out, so a test reaches the
// way a unit carries on when SDL cannot help. Other threads, and SDL_free, go on as before.
#pragma once

#include <SDL2/SDL.h>

class RefusingSdlHeap {
public:
    RefusingSdlHeap() {
        // The thread's error message has its room first: SDL makes it at the first error, and
        // an out-of-memory error with no room for its message would recurse.
        SDL_ClearError();
        SDL_GetMemoryFunctions(&sMalloc, &sCalloc, &sRealloc, &sFree);
        SDL_SetMemoryFunctions(refuseMalloc, refuseCalloc, refuseRealloc, sFree);
        tRefusing = true;
    }
    ~RefusingSdlHeap() {
        tRefusing = false;
        SDL_SetMemoryFunctions(sMalloc, sCalloc, sRealloc, sFree);
    }
    RefusingSdlHeap(const RefusingSdlHeap&) = delete;
    RefusingSdlHeap& operator=(const RefusingSdlHeap&) = delete;

private:
    static void* SDLCALL refuseMalloc(size_t size) { return tRefusing ? nullptr : sMalloc(size); }
    static void* SDLCALL refuseCalloc(size_t count, size_t size) { return tRefusing ? nullptr : sCalloc(count, size); }
    static void* SDLCALL refuseRealloc(void* memory, size_t size) {
        return tRefusing ? nullptr : sRealloc(memory, size);
    }

    static inline SDL_malloc_func sMalloc = nullptr;
    static inline SDL_calloc_func sCalloc = nullptr;
    static inline SDL_realloc_func sRealloc = nullptr;
    static inline SDL_free_func sFree = nullptr;
    static inline thread_local bool tRefusing = false;
};
