// A macro of its own before the includes, which no header of the prelude
// names: it means the same with the prelude as without it.
#define OWN_INCLUDES_TWICE(value) (2 * (value))
#include <string>
#include <vector>

std::vector<std::string> Twice(const std::string& word) { return {word, word}; }
int Doubled() { return OWN_INCLUDES_TWICE(21); }
