// A macro meant for a header of the prelude, in the shape of an include
// guard: the prelude has read that header before it.
#ifndef _GLIBCXX_ASSERTIONS
#define _GLIBCXX_ASSERTIONS 1 // found
#endif
#include <string>
#include <vector>

std::string Wide() { return std::vector<std::string>{"wide"}.at(0); }
