// SPDX-License-Identifier: MIT
// The numbers of glibc's rand() on every system. Play draws from rand() (seeded once by srand),
// so the demo and every seeded game depend on its sequence; other C libraries draw other numbers
// (and Windows' only up to 32767). Where the C library is not glibc, crand_<system>.cpp makes
// rand() and srand() these, so a seeded game is the same game on every build.
#pragma once

// glibc's additive feedback generator (its TYPE_3 random(): x[i] = x[i-3] + x[i-31], the first
// 34 words from the seed by multiplying by 16807 modulo 2^31 - 1, the first 310 results thrown
// away), with rand()'s range: 0 to 2^31 - 1. Seed 0 counts as 1, as in glibc.
void glibcSeed(unsigned seed);
int glibcRandom();
