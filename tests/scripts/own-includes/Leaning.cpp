// Uses a string that only the prelude declares here.
#include <cstddef>

std::size_t NameLength() {
  std::string name = "Šťuka"; // found
  return name.size();
}
