// SPDX-License-Identifier: MIT
// Process entry of Brewquake: everything lives in the game library.
#include "game/gamedirector.h"

int main(int argc, char* argv[]) {
    return brewquakeMain(argc, argv);
}
