// SPDX-License-Identifier: MIT
// The game's text is UTF-8 everywhere; Windows' own calls take wide (UTF-16) text. The Windows
// files of the platform units convert at the system's edge with these, so that a game folder or a
// user name with letters outside ASCII works.
#pragma once

#include <string>

// UTF-8 to UTF-16 and back; text that is not valid UTF-8 comes out with replacement characters.
std::wstring wideText(const std::string& utf8);
std::string utf8Text(const std::wstring& wide);

// Sets SDL's error to `what` followed by the system's message for the calling thread's last
// error (GetLastError), and returns false.
bool failWithLastError(const std::string& what);
