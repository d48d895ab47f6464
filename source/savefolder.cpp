// SPDX-License-Identifier: MIT
// The choice of the folder that keeps the saves.
#include "savefolder.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "constants.h"

bool folderTakesSaves(const std::string& dir) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) return errno == ENOENT && mkdir(dir.c_str(), SAVE_FOLDER_MODE) == 0;
    // access() also says no on a file system mounted read-only, for root too.
    return S_ISDIR(info.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string userSaveFolder() {
    char* pref = SDL_GetPrefPath(nullptr, USER_SAVE_FOLDER_NAME);
    if (pref == nullptr) return std::string();
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!folderTakesSaves(dir)) {
        SDL_SetError("%s cannot be written", dir.c_str());
        return std::string();
    }
    return dir;
}
