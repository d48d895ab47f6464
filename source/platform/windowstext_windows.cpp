// SPDX-License-Identifier: MIT
// UTF-8 and UTF-16 text, and the system's error messages, for the Windows files of the platform.
#include "platform/windowstext.h"

#include <SDL2/SDL.h>
#include <windows.h>

// Each conversion makes two calls to the system: one without a buffer to learn the length, one to
// fill a string of exactly that size. failWithLastError passes the system's wide message through
// utf8Text, since SDL's error text is UTF-8.
std::wstring wideText(const std::string& utf8) {
    // The system call reports a length of 0 as an error, so empty text never reaches it.
    if (utf8.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], length);
    return wide;
}

std::string utf8Text(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &utf8[0], length, nullptr, nullptr);
    return utf8;
}

bool failWithLastError(const std::string& what) {
    // Read before any other call can overwrite the thread's last error.
    const DWORD error = GetLastError();
    wchar_t* message = nullptr;
    // The system allocates this buffer itself, hence the cast and the LocalFree below.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(message, length) : L"error " + std::to_wstring(error);
    if (message != nullptr) LocalFree(message);
    // The system's messages end with a line break.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    SDL_SetError("%s: %s", what.c_str(), utf8Text(text).c_str());
    return false;
}
