// ZhArtifactPayloadError: the one error of every Chinese payload operation (reading a
// file, parsing YAML, decoding an indexed payload, validating entries), each kind with
// one fixed text. The kinds shared with other languages come from ArtifactPayloadError;
// the pinyin views and normal forms are Chinese only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reading_index/artifact_payload_error.h"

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

struct ZhArtifactPayloadError : ArtifactPayloadError<ZhArtifactPayloadError, ZhArtifactPayloadErrorKind> {
  using Kind = ZhArtifactPayloadErrorKind;
  static ZhArtifactPayloadError unsupported_indexed_pinyin_view(std::uint32_t value);
  static ZhArtifactPayloadError unsupported_pinyin_view(std::string pinyin_view);
  static ZhArtifactPayloadError reading_not_normalized(std::string_view surface, std::string_view reading,
                                                       std::string normalized);
};

// "zh artifact reading_count length/count 257 exceeds limit 256"
std::string display(const ZhArtifactPayloadError& e);
// "ArtifactLimitExceeded { field: \"reading_count\", len: 257, max: 256 }"
std::string debug(const ZhArtifactPayloadError& e);

}  // namespace vokta
