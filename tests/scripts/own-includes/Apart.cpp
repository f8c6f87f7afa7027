// Includes none of the prelude and uses none of it: compiled without it,
// it compiles all the same.
#include <cstdint>

std::int64_t Twice(std::int64_t value) { return 2 * value; }
