// SPDX-License-Identifier: MIT
// The game's command-line switches.
#include "platform/options.h"

#include <cstdio>

#include "constants.h"
#include "platform/openglprobe.h"

// Turns argv into a CommandLineOptions and decides from it whether the process ends before the
// game starts. parseCommandLine only records what it finds; commandLineEndsRun then prints, picks
// the exit code and settles which switch wins: an error first, then the probe, then help, then
// version.
CommandLineOptions parseCommandLine(int argc, char* argv[]) {
    CommandLineOptions options;
    if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
        const std::string path = argv[0];
        // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name
        // is kept; "bin/brewquake" gives "brewquake".
        options.program = path.substr(path.find_last_of("/\\") + 1);
    }
    for (int i = 1; i < argc; i++) {
        // A null entry becomes an empty argument, which ends as an error below.
        const std::string arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == "--debug") {
            options.debug = true;
        } else if (arg == "--record-demo") {
            options.recordDemo = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == OPENGL_PROBE_OPTION) {
            options.openGlProbe = true;
        } else {
            // The first stranger is reported; the rest of the line is not looked at.
            options.error = arg.empty() || arg[0] != '-' ? "unexpected argument '" + arg + "'"
                                                         : "unknown option '" + arg + "'";
            // Switches read before the stranger stay set, but the error outranks them in
            // commandLineEndsRun.
            break;
        }
    }
    return options;
}

std::string commandLineHelp(const std::string& program) {
    return "Usage: " + program + " [OPTION]...\n"
           "Brewquake, the arcade game. Without options the game starts as usual.\n"
           "\n"
           "  --debug        keep the debug overlay on over play, across game resets\n"
           "  --record-demo  record the next games: after " + std::to_string(TOTAL_DEMO_DATA) +
           " ticks of play the game quits\n"
           "                 and writes the recording to data/demo.bin\n"
           "  --help         show this help and leave\n"
           "  --version      show the version and leave\n";
}

std::string commandLineVersion() {
    return std::string("Brewquake ") + BREWQUAKE_VERSION + "\n"
           "The code is under the MIT License, the pictures, sounds and music under CC BY 4.0.\n";
}

bool commandLineEndsRun(const CommandLineOptions& options, int* exitCode) {
    const std::string& program = options.program;
    // Tested first, so "--help --bogus" prints the error on standard error and exits with 2, not
    // the help.
    if (!options.error.empty()) {
        fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", program.c_str(), options.error.c_str(),
                program.c_str());
        *exitCode = EXIT_BAD_COMMAND_LINE;
        return true;
    }
    // Comes before the help and version texts, so standard output carries the renderer's name
    // alone; answerOpenGlProbe also closes that stream.
    if (options.openGlProbe) {
        *exitCode = answerOpenGlProbe();
        return true;
    }
    if (options.help || options.version) {
        // With both switches given, only the help is printed.
        fputs((options.help ? commandLineHelp(program) : commandLineVersion()).c_str(), stdout);
        *exitCode = 0;
        return true;
    }
    // *exitCode is left untouched here, so it means something only after true.
    return false;
}
