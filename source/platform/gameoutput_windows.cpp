// SPDX-License-Identifier: MIT
// The game's output on Windows, a program of the windows subsystem: output redirected by whoever
// started it stays; from a console, the console it was started from; else brewquake.log in the
// player's folder (%APPDATA%\brewquake), made anew at every start.
#include "platform/gameoutput.h"

#include <windows.h>

#include <cstdio>

#include "platform/playerfolder.h"
#include "platform/windowstext.h"

namespace {

// A standard handle that leads somewhere: a file, a pipe or a console.
bool handleLeadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void routeGameOutput() {
    if (handleLeadsSomewhere(STD_OUTPUT_HANDLE)) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        freopen("CONOUT$", "w", stdout);
        freopen("CONOUT$", "w", stderr);
        return;
    }
    const std::string folder = userSaveFolder();
    if (folder.empty()) return;  // nowhere to write: the lines are lost, as they would be unseen
    const std::wstring log = wideText(folder + "\\" + GAME_LOG_FILE);
    FILE* fresh = _wfopen(log.c_str(), L"w");
    if (fresh == nullptr) return;
    fclose(fresh);
    // Both streams append to the one file, unbuffered: a crash loses nothing said before it.
    for (FILE* stream : {stdout, stderr}) {
        if (_wfreopen(log.c_str(), L"a", stream) != nullptr) setvbuf(stream, nullptr, _IONBF, 0);
    }
}
