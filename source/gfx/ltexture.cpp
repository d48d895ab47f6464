// SPDX-License-Identifier: MIT
// LTexture: PNG decoding, the magenta colour key, and drawing regions of a texture.
#include "gfx/ltexture.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "constants.h"
#include "platform/regularfile.h"

// Turns PNG files into renderer textures and draws regions of them. loadFromFile passes the path
// to decodeImageFile, which checks signature, chunk lengths and dimensions before it decodes to
// RGBA; the pixels are then wrapped in a surface, colour-keyed and uploaded. createBlank makes a
// texture without an image. Both release the held texture first, so an object owns at most one,
// and free resets the handle and the size together. Colour, blend and alpha settings live in the
// SDL texture, so replacing it drops them.
LTexture::LTexture() : mTexture(nullptr), mWidth(0), mHeight(0) {}

LTexture::~LTexture() {
    free();
}

// True when the chunks of the PNG file (length, type, data, CRC) each fit in the file, up to the
// closing IEND. The decoder grows its buffer to what an image-data chunk claims before it reads it,
// so one damaged length would make it ask for gigabytes.
static bool pngChunksFit(FILE* file) {
    if (fseek(file, 0, SEEK_END) != 0) return false;
    const long size = ftell(file);
    // The walk starts behind the signature, which decodeImageFile has already compared.
    long at = PNG_SIGNATURE_BYTES;
    unsigned char header[PNG_CHUNK_HEADER_BYTES];
    // A file shorter than one empty chunk, or a failed ftell (-1), skips the loop and counts as
    // damaged.
    while (size >= PNG_CHUNK_OVERHEAD_BYTES && at <= size - PNG_CHUNK_OVERHEAD_BYTES) {
        if (fseek(file, at, SEEK_SET) != 0 || fread(header, 1, sizeof header, file) != sizeof header) return false;
        // PNG lengths are big-endian: bytes 0, 0, 1, 2 give 258. The casts come before the shifts
        // because a first byte of 128 or more would overflow a signed int.
        const unsigned long length = (unsigned long)header[0] << 24 | (unsigned long)header[1] << 16 |
                                     (unsigned long)header[2] << 8 | header[3];
        // The loop condition keeps this difference at zero or above, so the cast cannot wrap.
        // Passing the test also means the length fits a long and the next position stays within
        // the file.
        if (length > (unsigned long)(size - at - PNG_CHUNK_OVERHEAD_BYTES)) return false;
        // Bytes after the closing chunk are not looked at.
        if (memcmp(header + 4, "IEND", 4) == 0) return true;
        at += PNG_CHUNK_OVERHEAD_BYTES + long(length);
    }
    return false;
}

// Every failure after the open falls through to the one fclose, and the size stays 0 by 0 unless
// pixels are returned.
unsigned char* decodeImageFile(const char* path, int* width, int* height, const char** reason) {
    *width = 0;
    *height = 0;
    FILE* file = openRegularFile(path);
    if (file == nullptr) {
        *reason = "can't fopen";
        return nullptr;
    }
    unsigned char* pixels = nullptr;
    unsigned char signature[PNG_SIGNATURE_BYTES];
    int w = 0;
    int h = 0;
    int channelsInFile = 0;
    // The checks run in order and the first failure gives the reason. The chunk walk leaves the
    // stream somewhere inside the file, so it is rewound before stb, which reads from the current
    // position.
    if (fread(signature, 1, sizeof signature, file) != sizeof signature ||
        memcmp(signature, PNG_SIGNATURE, sizeof signature) != 0 || fseek(file, 0, SEEK_SET) != 0) {
        *reason = "not a PNG file";
    } else if (!pngChunksFit(file) || fseek(file, 0, SEEK_SET) != 0) {
        *reason = "truncated PNG";
    } else if (!stbi_info_from_file(file, &w, &h, &channelsInFile)) {
        *reason = stbi_failure_reason();
    } else if (w <= 0 || h <= 0 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE) {
        *reason = "image too large";
    } else {
        // The info call restored the stream position, so decoding begins at the first byte. The
        // fixed channel count makes stb convert grey or RGB images; channelsInFile still receives
        // the file's own count and is not used.
        pixels = stbi_load_from_file(file, &w, &h, &channelsInFile, IMAGE_BYTES_PER_PIXEL);
        if (pixels == nullptr) *reason = stbi_failure_reason();
    }
    fclose(file);
    if (pixels == nullptr) {
        if (*reason == nullptr) *reason = "unknown image error";
        return nullptr;
    }
    *width = w;
    *height = h;
    return pixels;
}

bool LTexture::loadFromFile(std::string path, SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    const char* reason = nullptr;
    unsigned char* pixels = decodeImageFile(path.c_str(), &width, &height, &reason);
    if (pixels == nullptr) {
        SDL_Log("Loading image failed: %s", reason);
        exit(1);
    }

    // Leaves the object empty, with size 0, if creating the surface or the texture fails below.
    free();

    SDL_Texture* newTexture = nullptr;
    // The pitch is the byte length of one row, with no padding between rows. RGBA32 names a byte
    // order, so it matches stb's output on little-endian and big-endian machines alike.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 8 * IMAGE_BYTES_PER_PIXEL,
                                           IMAGE_BYTES_PER_PIXEL * width, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        printf("Unable to load image %s!\n", path.c_str());
    } else {
        // The key must be set before the texture is created, because the upload is what turns
        // keyed pixels transparent.
        SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B));
        newTexture = SDL_CreateTextureFromSurface(renderer, surface);
        if (newTexture == nullptr) {
            printf("Unable to create texture from %s! SDL Error: %s\n", path.c_str(), SDL_GetError());
        } else {
            mWidth = surface->w;
            mHeight = surface->h;
        }
        SDL_FreeSurface(surface);
    }
    // The surface only borrowed the decoded pixels.
    stbi_image_free(pixels);

    mTexture = newTexture;
    return mTexture != nullptr;
}

bool LTexture::createBlank(SDL_Renderer* renderer, int width, int height, SDL_TextureAccess access) {
    // A texture held before would otherwise be lost, and a failure would leave its size behind.
    free();
    // The access must be SDL_TEXTUREACCESS_TARGET if setAsRenderTarget will be used on this
    // texture.
    mTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, access, width, height);
    if (mTexture == nullptr) {
        printf("Unable to create blank texture! SDL Error: %s\n", SDL_GetError());
    } else {
        mWidth = width;
        mHeight = height;
    }
    return mTexture != nullptr;
}

// Clearing the handle makes a second call harmless, such as the destructor's after an explicit
// free.
void LTexture::free() {
    if (mTexture != nullptr) {
        SDL_DestroyTexture(mTexture);
        mTexture = nullptr;
        mWidth = 0;
        mHeight = 0;
    }
}

// Each channel is multiplied by its value over 255: a red of 200 under a modulation of 128 is
// drawn as about 100.
void LTexture::setColor(Uint8 red, Uint8 green, Uint8 blue) {
    SDL_SetTextureColorMod(mTexture, red, green, blue);
}

void LTexture::setBlendMode(SDL_BlendMode blending) {
    SDL_SetTextureBlendMode(mTexture, blending);
}

void LTexture::setAlpha(Uint8 alpha) {
    SDL_SetTextureAlphaMod(mTexture, alpha);
}

void LTexture::render(SDL_Renderer* renderer, int x, int y, SDL_Rect* clip, double angle, SDL_Point* center,
                      SDL_RendererFlip flip) {
    // Without a clip the destination takes the full texture size. A null center makes SDL rotate
    // about the middle of this rectangle.
    SDL_Rect renderQuad = {x, y, mWidth, mHeight};
    // One texel to one logical pixel: a region is drawn at its own size.
    if (clip != nullptr) {
        renderQuad.w = clip->w;
        renderQuad.h = clip->h;
    }
    SDL_RenderCopyEx(renderer, mTexture, clip, &renderQuad, angle, center, flip);
}

// Later draws on this renderer go into the texture until the target is changed again.
void LTexture::setAsRenderTarget(SDL_Renderer* renderer) {
    SDL_SetRenderTarget(renderer, mTexture);
}

int LTexture::getWidth() {
    return mWidth;
}

int LTexture::getHeight() {
    return mHeight;
}
