// SPDX-License-Identifier: MIT
// The few POSIX calls the tests use that Windows' C library names otherwise, for the Windows build
// of the tests only (tests/CMakeLists.txt includes it ahead of every test source there).
#pragma once

#include <direct.h>
#include <process.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name) != nullptr) return 0;
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}

// A new folder named by `pattern` with its trailing XXXXXX made unique; never draws from rand(),
// whose sequence belongs to the game under test.
inline char* mkdtemp(char* pattern) {
    static unsigned made = 0;
    const size_t length = strlen(pattern);
    if (length < 6) return nullptr;
    for (int attempt = 0; attempt < 1000; attempt++) {
        const std::string unique = std::to_string((unsigned(_getpid()) * 1000u + made++) % 1000000u);
        const std::string padded = std::string(6 - unique.size(), '0') + unique;
        memcpy(pattern + length - 6, padded.data(), 6);
        if (_mkdir(pattern) == 0) return pattern;
    }
    return nullptr;
}

// Windows has no user whom file rights do not bind, as root is on a POSIX system.
inline int geteuid() {
    return 1;
}
