// SPDX-License-Identifier: MIT
// The image decode of LTexture::loadFromFile on arbitrary bytes, up to where the game either stops
// ("Loading image failed") or wraps the pixels in a surface for the renderer. The last pixel of a
// decoded image is read, so a buffer shorter than its size shows.
#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cstdint>

#include "constants.h"
#include "fuzz_input.h"
#include "gfx/ltexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0;
    int height = 0;
    const char* reason = nullptr;
    unsigned char* pixels = decodeImageFile(writeFuzzInput(data, size), &width, &height, &reason);
    if (pixels == nullptr) {
        if (reason == nullptr || width != 0 || height != 0) __builtin_trap();
        return 0;
    }
    if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) __builtin_trap();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, 4 * width, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B));
        const volatile Uint8* p = static_cast<const Uint8*>(surface->pixels);
        (void)p[size_t(width) * height * 4 - 1];
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
    return 0;
}
