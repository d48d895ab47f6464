// SPDX-License-Identifier: MIT
// The player's folder for the saves, as SDL finds it on every system.
#include "platform/playerfolder.h"

#include <SDL2/SDL.h>

std::string userSaveFolder() {
    char* pref = SDL_GetPrefPath(nullptr, USER_FOLDER_NAME);
    if (pref == nullptr) return std::string();
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    if (!folderTakesSaves(dir)) {
        SDL_SetError("%s cannot be written", dir.c_str());
        return std::string();
    }
    return dir;
}
