// SPDX-License-Identifier: MIT
// The game's own copy of glibc's rand(), which the builds whose C library draws other numbers
// use. rand() must draw exactly what it draws in every build: on glibc because the copy is right,
// elsewhere because the build's rand() is the copy and not its C library's (crand_<system>.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/glibcrandom.h"

TEST(GlibcRandom, RandDrawsWhatGlibcDrawsForEverySeed) {
    // 0 counts as 1; the large ones go past the seeding's modulus and past 2^31.
    const unsigned seeds[] = {0, 1, 2, 7, 12345, 1766342400u, 2147483646u, 2147483647u, 2147483648u, 4294967295u};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        // One after the other: where rand() is the copy, both draw from the one generator.
        glibcSeed(seed);
        std::vector<int> copy(5000);
        for (int& value : copy) value = glibcRandom();
        srand(seed);
        int differing = 0;
        for (int value : copy) differing += rand() != value;
        EXPECT_EQ(differing, 0);
    }
}
