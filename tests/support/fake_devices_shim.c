// SPDX-License-Identifier: MIT
// Devices that SDL cannot make up by itself, preloaded into the game (LD_PRELOAD) by the device
// tests. With BREWQUAKE_FAKE_RUMBLE set, a pad is plugged in from the start whose rumble sets up
// ("ok") or is refused (any other value); the pad says on standard error when its rumble is
// closed. With BREWQUAKE_FAKE_NO_WINDOW set, the system refuses the game its window. Either says
// on standard error that the library took its place.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The pad's one haptic device: its address is the handle the game holds.
static char rumble;
#define FAKE_RUMBLE ((SDL_Haptic*)&rumble)

static int fakeRumble(void) {
    return getenv("BREWQUAKE_FAKE_RUMBLE") != NULL;
}

int SDL_Init(Uint32 flags) {
    int (*real)(Uint32) = (int (*)(Uint32))dlsym(RTLD_NEXT, "SDL_Init");
    const int result = real(flags);
    if (result == 0 && (flags & SDL_INIT_JOYSTICK) != 0 && fakeRumble()) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 10;
        desc.nhats = 1;
        desc.name = "Brewquake Rumble Pad";
        if (SDL_JoystickAttachVirtualEx(&desc) < 0) fprintf(stderr, "fake rumble: no pad: %s\n", SDL_GetError());
    }
    return result;
}

SDL_Haptic* SDL_HapticOpenFromJoystick(SDL_Joystick* joystick) {
    if (fakeRumble()) return FAKE_RUMBLE;
    SDL_Haptic* (*real)(SDL_Joystick*) = (SDL_Haptic * (*)(SDL_Joystick*)) dlsym(RTLD_NEXT, "SDL_HapticOpenFromJoystick");
    return real(joystick);
}

int SDL_HapticRumbleInit(SDL_Haptic* haptic) {
    if (haptic == FAKE_RUMBLE) {
        if (strcmp(getenv("BREWQUAKE_FAKE_RUMBLE"), "ok") == 0) return 0;
        return SDL_SetError("the pad's motor does not answer");
    }
    int (*real)(SDL_Haptic*) = (int (*)(SDL_Haptic*))dlsym(RTLD_NEXT, "SDL_HapticRumbleInit");
    return real(haptic);
}

void SDL_HapticClose(SDL_Haptic* haptic) {
    if (haptic == FAKE_RUMBLE) {
        fprintf(stderr, "fake rumble: closed\n");
        return;
    }
    void (*real)(SDL_Haptic*) = (void (*)(SDL_Haptic*))dlsym(RTLD_NEXT, "SDL_HapticClose");
    real(haptic);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    if (getenv("BREWQUAKE_FAKE_NO_WINDOW") != NULL) {
        SDL_SetError("the system refuses a window");
        return NULL;
    }
    SDL_Window* (*real)(const char*, int, int, int, int, Uint32) =
        (SDL_Window * (*)(const char*, int, int, int, int, Uint32)) dlsym(RTLD_NEXT, "SDL_CreateWindow");
    return real(title, x, y, w, h, flags);
}

// Tells the test that the preload took: a platform that cannot preload gives no fake devices.
__attribute__((constructor)) static void announce(void) {
    if (fakeRumble() || getenv("BREWQUAKE_FAKE_NO_WINDOW") != NULL) fprintf(stderr, "fake devices: in place\n");
}
