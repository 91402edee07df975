// File operations of the payloads of every language: the size check, the bounded
// whole-file read of an indexed payload, and the SHA-256 digest of a payload file. The
// checks are written once; `Error` (a language's payload error) only names the failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "reading_index/io_error.h"
#include "reading_index/payload_limits.h"
#include "reading_index/read_only_file.h"

namespace vokta {

// A payload (or metadata) file refused before its content was looked at: the system's
// error, or a size (or count of bytes read) above its bound, kMaxPayloadBytes for a payload.
struct PayloadFileError {
  IoError io;
  std::optional<std::uint64_t> too_large;
};

// Follows symbolic links; any kind of file passes, a size above the payload bound fails.
Result<Unit, PayloadFileError> check_payload_file_bound(const std::filesystem::path& path);
// A regular file's bytes, read in chunks of at most 8 KiB and never more than the payload
// bound plus one byte in all (a file that grows past the bound is refused).
Result<std::vector<std::uint8_t>, PayloadFileError> read_payload_bytes_bounded(const std::filesystem::path& path);

// "sha256-file-v1": the SHA-256 of the file in lowercase hex, computed over 64 KiB reads.
Result<std::string, IoError> artifact_file_digest_path(const std::filesystem::path& path);

// The file at `path` opened without waiting, unless it is a device, FIFO or socket, which
// may never end ("artifact payload path is not a regular file"). A directory opens and
// fails on its first read.
Result<ReadOnlyFile, IoError> open_finite_file(const std::filesystem::path& path);

// The failure as `Error`: Io with the system's text, or the payload_bytes limit.
template <class Error>
Error payload_file_error(const PayloadFileError& e) {
  if (e.too_large) return Error::limit_exceeded("payload_bytes", *e.too_large, kMaxPayloadBytes);
  return Error::io(display(e.io));
}

template <class Error>
Result<Unit, Error> check_payload_file_size(const std::filesystem::path& path) {
  auto checked = check_payload_file_bound(path);
  if (!checked) return Err{payload_file_error<Error>(checked.error())};
  return Unit{};
}

template <class Error>
Result<std::vector<std::uint8_t>, Error> read_payload_file_bounded(const std::filesystem::path& path) {
  auto bytes = read_payload_bytes_bounded(path);
  if (!bytes) return Err{payload_file_error<Error>(bytes.error())};
  return std::move(*bytes);
}

}  // namespace vokta
