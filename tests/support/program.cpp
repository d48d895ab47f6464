// SPDX-License-Identifier: MIT
// Starting this build's own executables, through the emulator in a cross build.
#include "support/program.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {

// The words of the emulator command (empty in a native build). The emulator is qemu-user, which
// takes the program's argv[0] through -0.
std::vector<std::string> emulatorWords() {
    std::vector<std::string> words;
#ifdef BREWQUAKE_TARGET_EMULATOR
    std::istringstream in(BREWQUAKE_TARGET_EMULATOR);
    for (std::string word; in >> word;) words.push_back(word);
#endif
    return words;
}

// qemu-user is given a program file, not a name to search for, so PATH is walked here before the
// emulator starts. An empty entry means the current directory, as in a shell. A name found nowhere
// comes back unchanged.
std::string onPath(const std::string& name) {
    const char* path = getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return name;
}

// Inside single quotes only the quote itself is special: it closes the string, adds an escaped
// quote and reopens, so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

void execBuilt(const std::string& path, const std::string& arg0, const std::vector<std::string>& args) {
    std::vector<std::string> words = emulatorWords();
    const bool emulated = !words.empty();
    if (emulated) {
        words.insert(words.end(), {"-0", arg0, path.find('/') == std::string::npos ? onPath(path) : path});
    } else {
        words.push_back(arg0);
    }
    words.insert(words.end(), args.begin(), args.end());

    // These pointers refer to the buffers of words, which must not change from here until the
    // exec; the closing null ends the list.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // In a native build the file started and argv[0] are separate, so arg0 may differ from path;
    // execvp searches PATH for a name without a slash.
    execvp(emulated ? argv[0] : path.c_str(), argv.data());
}

std::string builtCommandLine(const std::string& path) {
    std::string line;
    for (const std::string& word : emulatorWords()) line += shellQuoted(word) + " ";
    return line + shellQuoted(path);
}

bool builtRunsEmulated() {
    return !emulatorWords().empty();
}

std::string builtMediaTool() {
#ifdef BREWQUAKE_MEDIA_TOOL
    return BREWQUAKE_MEDIA_TOOL;
#else
    return "";
#endif
}
