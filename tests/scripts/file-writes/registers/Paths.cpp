// std::filesystem by its name, an alias and a using-directive.
#include "registers/Export.hpp"
#include <filesystem>

namespace stdfs = std::filesystem;

void Arrange(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::rename(from, to);    // found
  stdfs::copy(from, to);                // found
  std::filesystem::copy_file(from, to); // found
}

void LinkAll(const std::filesystem::path& from, const std::filesystem::path& to) {
  stdfs::copy_symlink(from, to);             // found
  stdfs::create_symlink(from, to);           // found
  stdfs::create_directory_symlink(from, to); // found
  stdfs::create_hard_link(from, to);         // found
  stdfs::resize_file(to, 0);                 // found
}

namespace {
using namespace std::filesystem;

void Duplicate(const path& from, const path& to) {
  copy(from, to); // found
}
} // namespace

void DuplicateAll(const std::filesystem::path& from, const std::filesystem::path& to) {
  Duplicate(from, to);
  PutExport(QString::fromStdString(to.string()), "x");
}
