// The one error of every Chinese payload operation: reading a file, parsing YAML,
// decoding an indexed payload and validating entries. Each kind has one fixed text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utf8.h"

namespace vokta {

enum class ZhArtifactPayloadErrorKind {
  Io,
  Yaml,
  InvalidIndexedMagic,
  UnsupportedIndexedVersion,
  UnsupportedIndexedPinyinView,
  ArtifactLimitExceeded,
  TruncatedIndexed,
  InvalidIndexedFst,
  IndexedEntryCountMismatch,
  InvalidIndexedOffset,
  InvalidIndexedUtf8,
  UnsupportedSchemaVersion,
  UnsupportedPayloadType,
  UnsupportedPinyinView,
  EmptySurface,
  DuplicateSurface,
  EmptyReadings,
  EmptyReading,
  DuplicateReading,
  ReadingNotNormalized,
};

// Which members a kind uses is fixed by its constructor below:
//   text:       Io/Yaml source, a label (`field`), the FST message, payload_type,
//               pinyin_view or the surface;
//   reading, normalized: the reading-level kinds;
//   a, b:       version, value, len/max, header/fst entries, offset, entry or reading index.
struct ZhArtifactPayloadError {
  ZhArtifactPayloadErrorKind kind = ZhArtifactPayloadErrorKind::Io;
  std::string text;
  std::string reading;
  std::string normalized;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::array<std::uint8_t, 8> magic{};
  Utf8Error utf8{};

  using Kind = ZhArtifactPayloadErrorKind;
  static ZhArtifactPayloadError io(std::string source);
  static ZhArtifactPayloadError yaml(std::string source);
  static ZhArtifactPayloadError invalid_indexed_magic(const std::array<std::uint8_t, 8>& magic);
  static ZhArtifactPayloadError unsupported_indexed_version(std::uint32_t version);
  static ZhArtifactPayloadError unsupported_indexed_pinyin_view(std::uint32_t value);
  static ZhArtifactPayloadError limit_exceeded(std::string_view field, std::uint64_t len, std::uint64_t max);
  static ZhArtifactPayloadError truncated_indexed(std::string_view field);
  static ZhArtifactPayloadError invalid_indexed_fst(std::string message);
  static ZhArtifactPayloadError indexed_entry_count_mismatch(std::uint64_t header_entries, std::uint64_t fst_entries);
  static ZhArtifactPayloadError invalid_indexed_offset(std::uint64_t offset);
  static ZhArtifactPayloadError invalid_indexed_utf8(std::string_view field, const Utf8Error& source);
  static ZhArtifactPayloadError unsupported_schema_version(std::uint32_t version);
  static ZhArtifactPayloadError unsupported_payload_type(std::string payload_type);
  static ZhArtifactPayloadError unsupported_pinyin_view(std::string pinyin_view);
  static ZhArtifactPayloadError empty_surface(std::uint64_t entry_index);
  static ZhArtifactPayloadError duplicate_surface(std::string_view surface);
  static ZhArtifactPayloadError empty_readings(std::string_view surface);
  static ZhArtifactPayloadError empty_reading(std::string_view surface, std::uint64_t reading_index);
  static ZhArtifactPayloadError duplicate_reading(std::string_view surface, std::string_view reading);
  static ZhArtifactPayloadError reading_not_normalized(std::string_view surface, std::string_view reading,
                                                       std::string normalized);
};

// "zh artifact reading_count length/count 257 exceeds limit 256"
std::string display(const ZhArtifactPayloadError& e);
// "ArtifactLimitExceeded { field: \"reading_count\", len: 257, max: 256 }"
std::string debug(const ZhArtifactPayloadError& e);

}  // namespace vokta
