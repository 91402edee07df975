/*
 * Wraps a POSIX descriptor: open yields its owner, status classifies it through fstat, and both
 * read_to_end overloads share one bounded loop over read. A failed system call becomes an IoError
 * built from errno.
 */
#include "reading_index/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace vokta {

Result<ReadOnlyFile, IoError> ReadOnlyFile::open(const std::filesystem::path& path) {
  // O_NONBLOCK also governs later reads: a FIFO with a writer but no data fails with EAGAIN
  // instead of waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Err{os_error(errno)};
  return ReadOnlyFile(fd);
}

ReadOnlyFile::~ReadOnlyFile() {
  // A moved-from object holds -1 and closes nothing; 0 is a valid descriptor.
  if (fd_ >= 0) ::close(fd_);
}

Result<FileStatus, IoError> ReadOnlyFile::status() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Err{os_error(errno)};
  if (S_ISREG(st.st_mode)) return FileStatus{FileStatus::Kind::Regular, static_cast<std::uint64_t>(st.st_size)};
  if (S_ISDIR(st.st_mode)) return FileStatus{FileStatus::Kind::Directory, 0};
  return FileStatus{};
}

Result<std::size_t, IoError> ReadOnlyFile::read(void* out, std::size_t max) {
  const ssize_t n = ::read(fd_, out, max);
  if (n < 0) return Err{os_error(errno)};
  return static_cast<std::size_t>(n);
}

template <class Bytes>
Result<Unit, IoError> ReadOnlyFile::append_bounded(Bytes& out, std::size_t limit, std::size_t chunk) {
  // Room for the whole file up front: growing by doubling would hold up to three times
  // its size at once.
  const auto file = status();
  // The extra chunk serves the last pass, which enlarges `out` before read returns 0. A failed
  // status costs only the reservation.
  if (file && file->kind == FileStatus::Kind::Regular && file->size <= limit) {
    out.reserve(out.size() + static_cast<std::size_t>(file->size) + chunk);
  }
  for (const std::size_t start = out.size(); out.size() - start <= limit;) {
    const std::size_t used = out.size();
    // With limit 10 and chunk 4, a long file is read as 4, 4 and 3 bytes, and 11 > 10 ends the
    // loop. While the loop runs, at least one byte of allowance is left.
    const std::size_t want = std::min(chunk, limit + 1 - (used - start));
    out.resize(used + want);
    auto n = read(out.data() + used, want);
    if (!n) {
      out.resize(used);
      return Err{std::move(n).error()};
    }
    out.resize(used + *n);
    if (*n == 0) break;
  }
  return Unit{};
}

Result<Unit, IoError> ReadOnlyFile::read_to_end(std::string& out, std::size_t limit, std::size_t chunk) {
  return append_bounded(out, limit, chunk);
}

Result<Unit, IoError> ReadOnlyFile::read_to_end(std::vector<std::uint8_t>& out, std::size_t limit, std::size_t chunk) {
  return append_bounded(out, limit, chunk);
}

}  // namespace vokta
