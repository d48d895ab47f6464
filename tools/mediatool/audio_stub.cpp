// Placeholder until the sound and music builders land.
#include "mediatool.h"
bool buildSounds(const std::string&, const std::string&) { return true; }
bool buildMusic(const std::string&, const std::string&) { return true; }
