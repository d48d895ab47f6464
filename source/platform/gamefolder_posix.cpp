// SPDX-License-Identifier: MIT
// The game folder on POSIX systems: a link to the executable is resolved with realpath, a bare
// name by SDL or /proc/self/exe.
#include "platform/gamefolder.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// Directory of the running executable, without a trailing separator; empty if unknown.
std::string runningExecutableDir() {
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    } else {
        dir = runningExecutable();
        const size_t cut = dir.find_last_of('/');
        dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string runningExecutable() {
    char link[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", link, sizeof(link) - 1);
    if (n <= 0) return "";
    link[n] = '\0';
    return link;
}

std::string executableFolder(const std::string& startedAs) {
    const size_t cut = startedAs.find_last_of("/\\");
    if (cut == std::string::npos) {
        const std::string dir = runningExecutableDir();
        return dir.empty() ? startedAs : dir;
    }
    struct stat info;
    if (lstat(startedAs.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = realpath(startedAs.c_str(), nullptr)) {
            const std::string target = real;
            free(real);
            return target.substr(0, target.find_last_of('/'));
        }
    }
    return startedAs.substr(0, cut);
}

std::string gameFolderOf(const std::string& exeFolder) {
    return exeFolder + "/..";
}
