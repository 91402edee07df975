// IndexedUnidicPayload: the indexed Japanese payload ("VOKTAI01"), the shared indexed
// layout under the Japanese description: the word at position 12 is reserved and must be
// 0, at most 3,000,000 entries, readings kept as they are, and the texts of
// UnidicArtifactPayloadError.
#pragma once

#include <cstdint>
#include <optional>

#include "ja/unidic_artifact_payload_error.h"
#include "ja/unidic_reading_index_payload.h"
#include "reading_index/indexed_payload.h"

namespace vokta {

using IndexedUnidicPayload = IndexedPayload<UnidicArtifactPayloadError>;

inline std::optional<UnidicArtifactPayloadError> refuse_indexed_reserved_word(std::uint32_t word) {
  if (word != 0) return UnidicArtifactPayloadError::non_zero_indexed_reserved(word);
  return std::nullopt;
}

inline constexpr IndexedPayloadFormat<UnidicArtifactPayloadError> kUnidicIndexedPayloadFormat{
    "VOKTAI01", kUnidicMaxEntries, refuse_indexed_reserved_word};

}  // namespace vokta
