// SPDX-License-Identifier: MIT
// Starting this build's own executables (the game, the media tool) from a test. In a cross build
// they are the target's programs, which this machine cannot start by itself: they run through the
// same emulator that runs the tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Replaces the calling process (a forked child) with the executable at `path`, which sees `arg0`
// as its argv[0] and `args` after it. A path without a slash is looked up on PATH, as a shell
// does. Returns only when the executable could not be started.
void execBuilt(const std::string& path, const std::string& arg0, const std::vector<std::string>& args = {});

// The start of a shell command line that runs the executable at `path`: its quoted path, after
// the emulator in a cross build. Arguments and redirections follow it.
std::string builtCommandLine(const std::string& path);

// True in a cross build: this build's executables run under the emulator, several times slower.
bool builtRunsEmulated();

// The media tool of this build, or "" when this build copies its media from another one (a
// cross build: the tool runs on the build machine and is tested in the build that runs it).
std::string builtMediaTool();

// Opens every test of the media tool: skipped in a build without one; elsewhere the tool is there.
#define SKIP_WITHOUT_MEDIA_TOOL()                                                    \
    do {                                                                             \
        if (builtMediaTool().empty())                                                \
            GTEST_SKIP() << "this build copies its media: no media tool of its own"; \
        ASSERT_TRUE(std::filesystem::exists(builtMediaTool())) << builtMediaTool();  \
    } while (0)
