// A language of the tests for the shared payload readers: its own error type and texts
// ("test artifact ..."), and an indexed format of its own (magic "VOKTAT01", a reserved
// word at position 12 that must be 0, at most 3 entries).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reading_index/artifact_payload_error.h"
#include "reading_index/indexed_payload.h"

namespace vokta {

enum class TestPayloadErrorKind {
  Io,
  Yaml,
  InvalidIndexedMagic,
  UnsupportedIndexedVersion,
  NonZeroIndexedReserved,
  ArtifactLimitExceeded,
  TruncatedIndexed,
  InvalidIndexedFst,
  IndexedEntryCountMismatch,
  InvalidIndexedOffset,
  InvalidIndexedUtf8,
  UnsupportedSchemaVersion,
  UnsupportedPayloadType,
  EmptySurface,
  DuplicateSurface,
  EmptyReadings,
  EmptyReading,
  DuplicateReading,
};

struct TestPayloadError : ArtifactPayloadError<TestPayloadError, TestPayloadErrorKind> {
  static TestPayloadError non_zero_indexed_reserved(std::uint32_t value) {
    return make(TestPayloadErrorKind::NonZeroIndexedReserved, {}, value);
  }
};

std::string display(const TestPayloadError& e);
std::string debug(const TestPayloadError& e);

inline std::optional<TestPayloadError> refuse_reserved(std::uint32_t word) {
  if (word != 0) return TestPayloadError::non_zero_indexed_reserved(word);
  return std::nullopt;
}

inline constexpr IndexedPayloadFormat<TestPayloadError> kTestIndexedFormat{"VOKTAT01", 3, refuse_reserved};

}  // namespace vokta
