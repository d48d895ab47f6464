// SPDX-License-Identifier: MIT
// Where the game finds itself on a POSIX system, asked of the unit: the running executable by the
// system's own link, and its folder for a game started by a bare name, also where SDL cannot
// tell; asking again and again takes nothing for good from SDL's heap or the C library's.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gamefolder.h"
#include "support/headless.h"
#include "support/sdlheap.h"

namespace fs = std::filesystem;

namespace {

// How often the leak checks ask: a few bytes kept per answer add up well past the heap's own noise.
const int ASKS = 2000;

// Fills the stack below the caller with text, so that a buffer a later call keeps there starts
// out as anything but zeros, as it does in a game that has run a while.
__attribute__((noinline)) void dirtyTheStack() {
    volatile char text[4 * 4096];
    for (size_t k = 0; k < sizeof(text); k++) text[k] = 'x';
}

fs::path selfLink() {
    return fs::read_symlink("/proc/self/exe");
}

}  // namespace

TEST(GameFolder, TheRunningExecutableIsTheSystemsOwnLinkAndNothingMore) {
    if (!fs::exists("/proc/self/exe")) GTEST_SKIP() << "no /proc here";
    dirtyTheStack();
    EXPECT_EQ(runningExecutable(), selfLink().string());
}

// A game started by a bare command name (found on the search path) lives where its executable
// lies: the folder SDL gives, or when SDL cannot answer (its heap is out of memory), the folder of
// the system's own link; never with a trailing separator.
TEST(GameFolder, ABareCommandNameTakesTheRunningExecutablesFolder) {
    if (!fs::exists("/proc/self/exe")) GTEST_SKIP() << "no /proc here";
    const std::string expected = selfLink().parent_path().string();
    EXPECT_EQ(executableFolder("brewquake"), expected) << "SDL answers";
    std::string withoutSdl;
    {
        SdlHeap outOfMemory(SdlHeap::REFUSING);
        withoutSdl = executableFolder("brewquake");
    }
    EXPECT_EQ(withoutSdl, expected) << "SDL cannot answer";
}

// The answers are asked at every start-up: SDL's folder is given back to SDL, and a launcher link
// resolved by the C library is given back to it.
TEST(GameFolder, AskingKeepsNothingOfTheAnswers) {
    if (!fs::exists("/proc/self/exe")) GTEST_SKIP() << "no /proc here";
    TempGameFolder folder(false);
    const std::string launcher = folder.root + "/brewquake";
    fs::create_symlink("bin/brewquake", launcher);
    { std::ofstream(folder.executable()) << "#!/bin/sh\n"; }

    {
        SdlHeap sdl;
        for (int k = 0; k < ASKS; k++) executableFolder("brewquake");
        EXPECT_EQ(sdl.held(), 0);
    }

    // The C library's heap is every thread's: the least it grew over a few rounds, so that
    // another thread of the test run taking memory meanwhile does not count.
    const std::string bin = fs::canonical(folder.bin).string();
    EXPECT_EQ(executableFolder(launcher), bin);
    size_t leastGrowth = SIZE_MAX;
    for (int round = 0; round < 3; round++) {
        const size_t before = mallinfo2().uordblks;
        for (int k = 0; k < ASKS; k++) executableFolder(launcher);
        const size_t after = mallinfo2().uordblks;
        leastGrowth = std::min(leastGrowth, after > before ? after - before : 0);
    }
    EXPECT_LT(leastGrowth, size_t(ASKS)) << "bytes still taken from the C library's heap";
}
