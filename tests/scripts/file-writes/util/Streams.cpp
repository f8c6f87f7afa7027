// File streams: those that write, narrow and wide, and those that read,
// whose file every process the program starts inherits.
#include <fstream>
#include <string>

void PutNarrow(const std::string& path) {
  std::ofstream stream(path); // found
  stream << "x";
}

void PutWide(const char* path) {
  std::wofstream stream; // found
  stream.open(path);     // found
  stream << L"x";
}

void PutBoth(const char* path) {
  std::fstream stream(path); // found
  stream << "x";
}

void PutThroughReader(const char* path) {
  std::ifstream stream(path, std::ios::in | std::ios::out); // found
  stream.seekg(0);
}

void PutThroughBuffer(const char* path) {
  std::filebuf buffer;
  buffer.open(path, std::ios::out); // found
}

std::string Read(const char* path) {
  std::ifstream stream(path, std::ios::binary); // found
  std::fstream both(path, std::ios::in);        // found
  std::string word;
  stream >> word;
  return word;
}
