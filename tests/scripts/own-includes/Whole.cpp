// Includes the whole prelude itself (one header through Guarded.h).
#include "Guarded.h"
#include <vector>

std::string Greeting() { return "ahoj"; }

std::vector<int> Counts() { return {1, 2}; }
