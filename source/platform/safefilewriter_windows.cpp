// SPDX-License-Identifier: MIT
// SafeFileWriter on Windows: the new file beside the old one, FlushFileBuffers, and MoveFileExW
// replacing the old file with write-through. No link is followed.
//
// Windows has no player-owned links to keep a save elsewhere: a symbolic link or junction takes
// an administrator (or developer mode) to make, and Windows cannot tell cheaply whose it is. A save
// file that is a link of any kind, like anything but a regular file, is therefore not replaced;
// the game then keeps its saves in the player's own folder (%APPDATA%\brewquake).
#include "platform/safefilewriter.h"

#include <windows.h>

#include "platform/windowstext.h"

namespace {

// GetFileAttributes' answer for a path, and whether there is nothing at all there.
DWORD attributesOf(const std::wstring& path, bool* missing) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
    *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (attributes == INVALID_FILE_ATTRIBUTES) SetLastError(error);
    return attributes;
}

}  // namespace

std::string SafeFileWriter::finalTarget(const std::string& path) {
    bool missing = false;
    const DWORD attributes = attributesOf(wideText(path), &missing);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (missing) return path;  // a new file
        failWithLastError(path);
        return "";
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        SDL_SetError("%s is a link, which a save does not follow on Windows", path.c_str());
        return "";
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        SDL_SetError("%s is not a regular file", path.c_str());
        return "";
    }
    return path;
}

bool SafeFileWriter::mayReplace(const std::string& target) {
    const std::wstring wide = wideText(target);
    bool missing = false;
    const DWORD attributes = attributesOf(wide, &missing);
    if (missing) return true;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SDL_SetError("%s is read-only", target.c_str());
        return false;
    }
    // The file's rights: opened for writing without changing a byte of it.
    const HANDLE file = CreateFileW(wide.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failWithLastError(target);
    CloseHandle(file);
    return true;
}

bool SafeFileWriter::replace(const std::string& target, const std::vector<Uint8>& bytes) {
    const std::wstring wideTarget = wideText(target);
    const std::wstring temp = wideText(target + ".tmp");
    // A new file of our own: whatever an interrupted save left under the name goes first.
    DeleteFileW(temp.c_str());
    const HANDLE file =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failWithLastError(target + ".tmp");
    auto abandon = [&](bool closeFile) {
        const DWORD error = GetLastError();
        if (closeFile) CloseHandle(file);
        DeleteFileW(temp.c_str());
        SetLastError(error);
        return failWithLastError(target);
    };

    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr)) return abandon(true);
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return abandon(true);
        }
        done += written;
    }
    // On the disk before the rename, so that a power cut leaves the old file or the new one; a
    // disk that cannot take the data says so here at the latest.
    if (!FlushFileBuffers(file)) return abandon(true);
    if (!CloseHandle(file)) return abandon(false);
    // Write-through: the move itself is on the disk when it returns.
    if (!MoveFileExW(temp.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(false);
    return true;
}
