// A macro meant for a header of the prelude, which the prelude has read
// before it.
#define OWN_INCLUDES_WIDE 1 // found
#include <string>

std::string Wide() { return "wide"; }
