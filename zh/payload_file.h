// File operations of the Chinese payloads: the size check, the bounded whole-file read
// of an indexed payload, and the SHA-256 digest of a payload file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "reading_index/io_error.h"
#include "zh/zh_artifact_payload_error.h"

namespace vokta {

// Follows symbolic links; any kind of file passes, a size above the payload bound fails.
Result<Unit, ZhArtifactPayloadError> check_payload_file_size(const std::filesystem::path& path);

// A regular file's bytes, read in chunks of at most 8 KiB and never more than the payload
// bound plus one byte in all (a file that grows past the bound is refused).
Result<std::vector<std::uint8_t>, ZhArtifactPayloadError> read_payload_file_bounded(const std::filesystem::path& path);

// "sha256-file-v1": the SHA-256 of the file in lowercase hex, computed over 64 KiB reads.
Result<std::string, IoError> artifact_file_digest_path(const std::filesystem::path& path);

}  // namespace vokta
