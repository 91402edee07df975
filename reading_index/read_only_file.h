// An open file descriptor for reading, closed when the object goes. Reads are not
// retried: every failure is reported at once. Opening never waits (a FIFO without a
// writer opens at once and reads as empty).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "reading_index/io_error.h"

namespace vokta {

// What an open file is: a regular file (with its size), a directory, or something else
// (a device, FIFO or socket, which may never end).
struct FileStatus {
  enum class Kind { Regular, Directory, Other };
  Kind kind = Kind::Other;
  std::uint64_t size = 0;  // of a regular file
};

class ReadOnlyFile {
 public:
  static Result<ReadOnlyFile, IoError> open(const std::filesystem::path& path);
  ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;
  ~ReadOnlyFile();

  Result<FileStatus, IoError> status() const;
  // Bytes read into `out` (at most `max`); 0 at the end of the file.
  Result<std::size_t, IoError> read(void* out, std::size_t max);
  // Appends the rest of the file to `out` in reads of at most `chunk` bytes, but no more
  // than `limit` + 1 bytes, so that a caller can tell a file beyond its limit: a device or
  // a growing file can have no end.
  Result<Unit, IoError> read_to_end(std::string& out, std::size_t limit, std::size_t chunk = 64 * 1024);
  Result<Unit, IoError> read_to_end(std::vector<std::uint8_t>& out, std::size_t limit, std::size_t chunk);

 private:
  explicit ReadOnlyFile(int fd) : fd_(fd) {}
  template <class Bytes>
  Result<Unit, IoError> append_bounded(Bytes& out, std::size_t limit, std::size_t chunk);

  int fd_;
};

}  // namespace vokta
