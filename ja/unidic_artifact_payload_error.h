// UnidicArtifactPayloadError: the one error of every Japanese payload operation (reading
// a file, parsing YAML, decoding a binary or an indexed payload, validating entries),
// each kind with one fixed text. The kinds shared with other languages come from
// ArtifactPayloadError; the binary payload's and the reserved header word are Japanese only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "reading_index/artifact_payload_error.h"

namespace vokta {

enum class UnidicArtifactPayloadErrorKind {
  Io,
  Yaml,
  InvalidBinaryMagic,
  UnsupportedBinaryVersion,
  NonZeroBinaryReserved,
  TruncatedBinary,
  InvalidBinaryUtf8,
  ArtifactLimitExceeded,
  InvalidIndexedMagic,
  UnsupportedIndexedVersion,
  NonZeroIndexedReserved,
  TruncatedIndexed,
  InvalidIndexedFst,
  InvalidIndexedOffset,
  InvalidIndexedUtf8,
  IndexedEntryCountMismatch,
  UnsupportedSchemaVersion,
  UnsupportedPayloadType,
  EmptySurface,
  DuplicateSurface,
  EmptyReadings,
  EmptyReading,
  DuplicateReading,
};

struct UnidicArtifactPayloadError
    : ArtifactPayloadError<UnidicArtifactPayloadError, UnidicArtifactPayloadErrorKind> {
  using Kind = UnidicArtifactPayloadErrorKind;
  static UnidicArtifactPayloadError invalid_binary_magic(const std::array<std::uint8_t, 8>& magic);
  static UnidicArtifactPayloadError unsupported_binary_version(std::uint32_t version);
  static UnidicArtifactPayloadError non_zero_binary_reserved(std::uint32_t value);
  static UnidicArtifactPayloadError truncated_binary(std::string_view field);
  // Keeps the bytes that failed to decode, as well as the decoding error.
  static UnidicArtifactPayloadError invalid_binary_utf8(std::string_view field, std::span<const std::uint8_t> bytes,
                                                        const Utf8Error& source);
  static UnidicArtifactPayloadError non_zero_indexed_reserved(std::uint32_t value);
};

// "UniDic artifact reading_count length/count 257 exceeds limit 256"
std::string display(const UnidicArtifactPayloadError& e);
// "ArtifactLimitExceeded { field: \"reading_count\", len: 257, max: 256 }"
std::string debug(const UnidicArtifactPayloadError& e);

}  // namespace vokta
