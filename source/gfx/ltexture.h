// SPDX-License-Identifier: MIT
// LTexture: one platform texture and its size. Every image of the game is one of these, owned by
// the director; sprites and text writers hold non-owning pointers to it.
#pragma once

#include <SDL2/SDL.h>

#include <string>

// The image decode of loadFromFile: the file at path as 8-bit RGBA, freed with stbi_image_free.
// Only a whole PNG file (every chunk within the file) of at most IMAGE_MAX_SIDE pixels a side reaches
// the decoder, so the image library's other decoders never see a game file and a damaged size never
// becomes a huge allocation. Returns null with *reason set when the image cannot be used.
unsigned char* decodeImageFile(const char* path, int* width, int* height, const char** reason);

class LTexture {
public:
    LTexture();
    ~LTexture();
    LTexture(const LTexture&) = delete;
    LTexture& operator=(const LTexture&) = delete;

    // Decodes a PNG into RGBA, makes magenta transparent and uploads it on the renderer that will
    // later draw it. An undecodable image ends the process (status 1).
    bool loadFromFile(std::string path, SDL_Renderer* renderer);

    // An uninitialised RGBA8888 texture of the given size.
    bool createBlank(SDL_Renderer* renderer, int width, int height, SDL_TextureAccess access);

    void free();

    // Colour modulation; stays in force for every later draw until set again (255, 255, 255 is neutral).
    void setColor(Uint8 red, Uint8 green, Uint8 blue);
    void setBlendMode(SDL_BlendMode blending);
    // Alpha modulation; 255 is opaque.
    void setAlpha(Uint8 alpha);

    // Draws the clip (or the whole texture) with its top-left corner at (x, y), at the clip's own size.
    void render(SDL_Renderer* renderer, int x, int y, SDL_Rect* clip, double angle = 0.0,
                SDL_Point* center = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE);

    void setAsRenderTarget(SDL_Renderer* renderer);

    int getWidth();
    int getHeight();

private:
    SDL_Texture* mTexture;
    int mWidth;
    int mHeight;
};
