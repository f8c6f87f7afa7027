// Includes its settings before the prelude's headers.
#include "Assertions.h"
#include <string>
#include <vector>

std::size_t Settled() { return std::string("ok").size() + std::vector<int>{1}.size(); }
