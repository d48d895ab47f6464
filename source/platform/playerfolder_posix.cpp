// SPDX-License-Identifier: MIT
// The player's folders on POSIX systems: folder permissions, and the XDG configuration folder.
#include "platform/playerfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The permissions of a data/ the game makes itself, less the umask.
const mode_t SAVE_FOLDER_MODE = 0755;

}  // namespace

bool folderTakesSaves(const std::string& dir) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) return errno == ENOENT && mkdir(dir.c_str(), SAVE_FOLDER_MODE) == 0;
    // access() also says no on a file system mounted read-only, for root too.
    return S_ISDIR(info.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string userMappingsFile() {
    const std::string file = std::string("/") + USER_FOLDER_NAME + "/" + CONTROLLER_MAPPINGS_FILE;
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return config + file;
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config" + file;
    return "";
}
