// SPDX-License-Identifier: MIT
// The player's folders on POSIX systems, by the XDG base directory rules, and folder permissions.
#include "platform/playerfolder.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The permissions of a data/ the game makes in its own folder, less the umask.
const mode_t SAVE_FOLDER_MODE = 0755;
// The permissions of the player's folders the game makes, as the XDG rules ask.
const mode_t USER_FOLDER_MODE = 0700;

// The player's base folder of a kind: the variable when it holds an absolute path (an empty or
// relative one counts as unset), else `belowHome` in the home folder. Empty when there is none.
std::string baseFolder(const char* variable, const char* belowHome) {
    const char* set = getenv(variable);
    if (set != nullptr && set[0] == '/') return set;
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + belowHome;
    return "";
}

// Makes `dir` and the folders above it that are missing; false with the reason in errno.
bool makeFolders(const std::string& dir) {
    struct stat info;
    if (stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    const size_t cut = dir.find_last_of('/');
    if (cut != std::string::npos && cut > 0 && !makeFolders(dir.substr(0, cut))) return false;
    return mkdir(dir.c_str(), USER_FOLDER_MODE) == 0 || errno == EEXIST;
}

}  // namespace

bool folderTakesSaves(const std::string& dir) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) return errno == ENOENT && mkdir(dir.c_str(), SAVE_FOLDER_MODE) == 0;
    // access() also says no on a file system mounted read-only, for root too.
    return S_ISDIR(info.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string userSaveFolder() {
    const std::string base = baseFolder("XDG_DATA_HOME", "/.local/share");
    if (base.empty()) {
        SDL_SetError("neither XDG_DATA_HOME nor HOME names a folder");
        return "";
    }
    const std::string dir = base + "/" + USER_FOLDER_NAME;
    if (!makeFolders(dir)) {
        SDL_SetError("%s cannot be made: %s", dir.c_str(), strerror(errno));
        return "";
    }
    if (!folderTakesSaves(dir)) {
        SDL_SetError("%s cannot be written", dir.c_str());
        return "";
    }
    return dir;
}

std::string userMappingsFile() {
    const std::string base = baseFolder("XDG_CONFIG_HOME", "/.config");
    return base.empty() ? "" : base + "/" + USER_FOLDER_NAME + "/" + CONTROLLER_MAPPINGS_FILE;
}
