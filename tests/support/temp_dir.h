// Test tooling: a directory of its own under the system's temporary directory, removed
// with the object, and the files a test writes into it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace vokta {

class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() { std::filesystem::remove_all(dir_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // A file of `size` bytes that takes no room on disk.
  std::filesystem::path sparse(const std::string& name, std::uintmax_t size) const {
    const std::filesystem::path p = write(name, "");
    std::filesystem::resize_file(p, size);
    return p;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace vokta
