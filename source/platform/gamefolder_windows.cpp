// SPDX-License-Identifier: MIT
// The game folder on Windows: the executable's folder as started, or as the system names the
// running module; the zip's layout with media/ beside the executable.
#include "platform/gamefolder.h"

#include <windows.h>

#include "platform/windowstext.h"

namespace {

const char* const MEDIA_FOLDER_NAME = "media";

// Folder of the running executable, in UTF-8; empty if unknown.
std::string runningExecutableDir() {
    const std::string path = runningExecutable();
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string runningExecutable() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) return utf8Text(path.substr(0, length));
        path.resize(path.size() * 2);
    }
}

// A shortcut (.lnk) starts the executable by its own path, so there is no link to follow here.
std::string executableFolder(const std::string& startedAs) {
    const size_t cut = startedAs.find_last_of("/\\");
    if (cut == std::string::npos) {
        const std::string dir = runningExecutableDir();
        return dir.empty() ? startedAs : dir;
    }
    return startedAs.substr(0, cut);
}

std::string gameFolderOf(const std::string& exeFolder) {
    if (isFolder(exeFolder + "\\" + MEDIA_FOLDER_NAME)) return exeFolder;
    return exeFolder + "/..";
}
