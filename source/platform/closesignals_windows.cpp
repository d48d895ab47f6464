// SPDX-License-Identifier: MIT
// Close requests on Windows: Ctrl-C, Ctrl-Break or the close of the console the game was started
// from (a console control handler), and a logoff or shutdown (WM_ENDSESSION, which every top-level
// window receives: a hidden window of a thread of its own takes it).
//
// Windows ends the process as soon as the handler or the window's answer returns, so both hold
// their answer until the director has saved the data files (unwatchCloseRequests, from its
// destructor), for at most CLOSE_SAVE_WAIT_MS: the system itself allows about 5 s.
#include "platform/closesignals.h"

#include <SDL2/SDL.h>
#include <windows.h>

#include <atomic>

namespace {

const DWORD CLOSE_SAVE_WAIT_MS = 4000;
const wchar_t* const SESSION_WINDOW_CLASS = L"BrewquakeSession";

std::atomic<bool> gRequested{false};
bool gWatching = false;
HANDLE gSaved = nullptr;          // set once the data files are saved
HANDLE gSessionThread = nullptr;  // runs the session window's messages
DWORD gSessionThreadId = 0;
HANDLE gSessionReady = nullptr;   // set once that thread takes messages

void noteRequestAndWaitForTheSave() {
    gRequested = true;
    WaitForSingleObject(gSaved, CLOSE_SAVE_WAIT_MS);
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // The game goes on to its own shut-down; nothing ends it meanwhile.
            gRequested = true;
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            noteRequestAndWaitForTheSave();
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CALLBACK onSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE;  // the session may end: the game saves when it does
        case WM_ENDSESSION:
            if (wParam) noteRequestAndWaitForTheSave();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

DWORD WINAPI runSessionWindow(LPVOID) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = onSessionMessage;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = SESSION_WINDOW_CLASS;
    RegisterClassW(&windowClass);
    // Top-level and never shown: a message-only window would not hear of the session's end.
    const HWND window = CreateWindowExW(0, SESSION_WINDOW_CLASS, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                                        nullptr);
    MSG message;
    // The thread's queue exists from here: the WM_QUIT of unwatchCloseRequests is never lost.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(gSessionReady);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    if (window != nullptr) DestroyWindow(window);
    UnregisterClassW(SESSION_WINDOW_CLASS, instance);
    return 0;
}

}  // namespace

void watchCloseRequests() {
    // SDL would make the C library's SIGINT a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    gRequested = false;
    if (gWatching) return;
    gSaved = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    gSessionReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gSessionThread = CreateThread(nullptr, 0, runSessionWindow, nullptr, 0, &gSessionThreadId);
    if (gSessionThread != nullptr) WaitForSingleObject(gSessionReady, CLOSE_SAVE_WAIT_MS);
    gWatching = true;
}

void unwatchCloseRequests() {
    if (gWatching) {
        // A handler waiting for the save lets the system go on now.
        SetEvent(gSaved);
        SetConsoleCtrlHandler(onConsoleEvent, FALSE);
        if (gSessionThread != nullptr) {
            PostThreadMessageW(gSessionThreadId, WM_QUIT, 0, 0);
            WaitForSingleObject(gSessionThread, CLOSE_SAVE_WAIT_MS);
            CloseHandle(gSessionThread);
            gSessionThread = nullptr;
        }
        CloseHandle(gSaved);
        CloseHandle(gSessionReady);
        gSaved = nullptr;
        gSessionReady = nullptr;
    }
    gWatching = false;
    gRequested = false;
}

bool closeRequested() {
    return gRequested;
}
