// SPDX-License-Identifier: MIT
// Regular files on Windows: opened by their wide path, then told apart by the handle's type.
#include "platform/regularfile.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/windowstext.h"

// A folder cannot be opened as a file here; a name such as CON, NUL or a pipe's opens a character
// device or a pipe, which GetFileType tells from a file on a disk.
FILE* openRegularFile(const std::string& path) {
    FILE* file = _wfopen(wideText(path).c_str(), L"rb");
    if (file == nullptr) {
        SDL_SetError("%s", strerror(errno));
        return nullptr;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        SDL_SetError("%s is not a regular file", path.c_str());
        fclose(file);
        return nullptr;
    }
    return file;
}
