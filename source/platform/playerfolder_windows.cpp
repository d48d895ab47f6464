// SPDX-License-Identifier: MIT
// The player's folders on Windows: the roaming application data folder (%APPDATA%), as SDL finds
// it, and whether a folder takes new files, tried by making one.
#include "platform/playerfolder.h"

#include <SDL2/SDL.h>
#include <shlobj.h>
#include <windows.h>

#include "platform/windowstext.h"

namespace {

// The file a folder is tried with; it goes with its handle.
const wchar_t* const PROBE_FILE_NAME = L"\\brewquake-save-probe.tmp";

std::string withoutTrailingSeparator(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

}  // namespace

// Windows keeps a folder's read-only attribute for its own purposes (customised folders) and
// never refuses a new file for it: only making one tells whether the folder's rights, its disk or
// its medium allow it.
bool folderTakesSaves(const std::string& dir) {
    const std::wstring wide = wideText(dir);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
        if (!CreateDirectoryW(wide.c_str(), nullptr)) return false;
        attributes = GetFileAttributesW(wide.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    const HANDLE probe = CreateFileW((wide + PROBE_FILE_NAME).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    return true;
}

// SDL's per-user folder is %APPDATA%\brewquake, which SDL makes when it is missing.
std::string userSaveFolder() {
    char* pref = SDL_GetPrefPath(nullptr, USER_FOLDER_NAME);
    if (pref == nullptr) return std::string();
    const std::string dir = withoutTrailingSeparator(pref);
    SDL_free(pref);
    if (!folderTakesSaves(dir)) {
        SDL_SetError("%s cannot be written", dir.c_str());
        return std::string();
    }
    return dir;
}

// Beside the saves, in %APPDATA%\brewquake: Windows has no folder of its own for settings.
std::string userMappingsFile() {
    wchar_t appData[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK) return "";
    return utf8Text(appData) + "\\" + USER_FOLDER_NAME + "\\" + CONTROLLER_MAPPINGS_FILE;
}
