// SPDX-License-Identifier: MIT
// A regular file as an SDL stream, on every system.
#include "platform/regularfile.h"

SDL_RWops* openRegularFileRW(const std::string& path) {
    FILE* file = openRegularFile(path);
    if (file == nullptr) return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) fclose(file);
    return stream;
}
