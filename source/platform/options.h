// SPDX-License-Identifier: MIT
// The command line of the game executable: developer switches only. Without any option the game
// runs exactly as always. brewquakeMain parses argv first, before any window opens.
#pragma once

#include <string>

// Exit status of the executable for an argument that is not one of its options.
const int EXIT_BAD_COMMAND_LINE = 2;

struct CommandLineOptions {
    std::string program = "brewquake";  // the executable's file name, for messages
    bool debug = false;       // --debug: the debug overlay stays on across game resets
    bool recordDemo = false;  // --record-demo: the next games record into demo.bin
    bool help = false;        // --help: list the options and leave
    bool version = false;     // --version: say which version this is and leave
    bool openGlProbe = false; // OPENGL_PROBE_OPTION, which the game gives itself only (openglprobe.h)
    std::string error;        // not empty when an argument is not an option of the game
};

// Reads argv[1] to argv[argc - 1]; argv[0] is the executable path. Prints nothing.
CommandLineOptions parseCommandLine(int argc, char* argv[]);

// The text that --help prints.
std::string commandLineHelp(const std::string& program);

// The text that --version prints: the game's name and version, and its licenses.
std::string commandLineVersion();

// For --help or --version (text on standard output) and for an error (message on standard error) this prints
// what the user needs, stores the process exit code and returns true: the game must not start.
// So it does for OPENGL_PROBE_OPTION, after the probe's answer. Otherwise it prints nothing and
// returns false.
bool commandLineEndsRun(const CommandLineOptions& options, int* exitCode);
