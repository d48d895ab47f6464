// Start-up, the main loop of game states and shut-down.
#include "gamedirector.h"

int brewquakeMain(int, char*[]) {
    return 0;
}
