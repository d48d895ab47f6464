// GameDirector: owns every object of the game, runs the state machine and the loops.
#pragma once

#include "constants.h"

// The process entry, called by main(): start-up, the state machine, shut-down.
int brewquakeMain(int argc, char* argv[]);
