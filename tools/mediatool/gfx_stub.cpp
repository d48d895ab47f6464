// Placeholder until the picture builder lands.
#include "mediatool.h"
bool buildGraphics(const std::string&, const std::string&) { return true; }
