// Given a definition of its own that a header of the prelude reads: the
// build compiles it without the prelude, which was made without it.
#include <string>
#include <vector>

std::string Checked(const std::vector<std::string>& words) { return words.at(0); }
