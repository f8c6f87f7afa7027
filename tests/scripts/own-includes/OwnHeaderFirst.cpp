// Includes its own header first, and the whole prelude after it: the header
// compiles only with the prelude before it.
#include "OwnHeaderFirst.h"
#include <string>
#include <vector>

std::string Caption() { return "Kapor"; }
