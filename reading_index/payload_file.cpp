/*
 * Judges payload paths by a stat that follows links, then loads or hashes them through
 * ReadOnlyFile. The bounded read refuses non-regular and oversized files before opening them and
 * counts the bytes again afterwards. The digest sets no size bound, as it holds one chunk at a
 * time.
 */
#include "reading_index/payload_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "reading_index/sha256.h"

namespace vokta {
namespace {

using Error = PayloadFileError;

constexpr char kNotRegularFile[] = "artifact payload path is not a regular file";

Result<struct stat, Error> stat_following_links(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Err{Error{os_error(errno), std::nullopt}};
  return st;
}

Error io_failure(IoError io) { return Error{std::move(io), std::nullopt}; }
// An engaged size marks this failure; payload_file_error then passes over the default `io`.
Error payload_too_large(std::uint64_t size) { return Error{{}, size}; }

}  // namespace

Result<Unit, Error> check_payload_file_bound(const std::filesystem::path& path) {
  auto st = stat_following_links(path);
  if (!st) return Err{std::move(st).error()};
  const auto size = static_cast<std::uint64_t>(st->st_size);
  if (size > kMaxPayloadBytes) return Err{payload_too_large(size)};
  return Unit{};
}

Result<std::vector<std::uint8_t>, Error> read_payload_bytes_bounded(const std::filesystem::path& path) {
  auto st = stat_following_links(path);
  if (!st) return Err{std::move(st).error()};
  if (!S_ISREG(st->st_mode)) return Err{io_failure(IoError{0, kNotRegularFile})};
  const auto size = static_cast<std::uint64_t>(st->st_size);
  if (size > kMaxPayloadBytes) return Err{payload_too_large(size)};

  auto file = ReadOnlyFile::open(path);
  if (!file) return Err{io_failure(std::move(file).error())};
  std::vector<std::uint8_t> bytes;
  if (auto read = file->read_to_end(bytes, kMaxPayloadBytes, 8192); !read) {
    return Err{io_failure(std::move(read).error())};
  }
  // The file may have grown since the stat, so the bytes read decide. Reading stops one byte past
  // the bound: a file now at 600,000,000 bytes is reported as 536,870,913.
  if (bytes.size() > kMaxPayloadBytes) return Err{payload_too_large(bytes.size())};
  return bytes;
}

Result<ReadOnlyFile, IoError> open_finite_file(const std::filesystem::path& path) {
  // Looked at before the open too: opening a device can have effects of its own.
  struct stat st {};
  // A failed stat is passed over, since the open below reports its own error.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return Err{IoError{0, kNotRegularFile}};
  }
  auto file = ReadOnlyFile::open(path);
  if (!file) return Err{std::move(file).error()};
  auto status = file->status();
  if (!status) return Err{std::move(status).error()};
  // Asked of the descriptor, because the path may name another file since the stat.
  if (status->kind == FileStatus::Kind::Other) return Err{IoError{0, kNotRegularFile}};
  return std::move(*file);
}

Result<std::string, IoError> artifact_file_digest_path(const std::filesystem::path& path) {
  auto file = open_finite_file(path);
  if (!file) return Err{std::move(file).error()};
  constexpr std::size_t kChunk = 64 * 1024;
  std::string buffer(kChunk, '\0');
  Sha256 digest;
  for (;;) {
    auto n = file->read(buffer.data(), kChunk);
    if (!n) return Err{std::move(n).error()};
    if (*n == 0) return digest.finish_hex();
    // Only the first *n bytes are fresh; after a short read the rest of the buffer is left from
    // before.
    digest.update(std::string_view(buffer.data(), *n));
  }
}

}  // namespace vokta
