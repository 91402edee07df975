// IndexedZhPayload: the indexed Chinese payload ("VOKTAZ01"), the shared indexed layout
// under the Chinese description: the word at position 12 is the pinyin view (0 "no-tone",
// 1 "tone3", any other value refused), at most 2,000,000 entries, and the texts of
// ZhArtifactPayloadError.
#pragma once

#include <cstdint>
#include <optional>

#include "reading_index/indexed_payload.h"
#include "zh/zh_artifact_payload_error.h"
#include "zh/zh_reading_index_payload.h"

namespace vokta {

using IndexedZhPayload = IndexedPayload<ZhArtifactPayloadError>;

inline std::optional<ZhArtifactPayloadError> refuse_indexed_pinyin_view(std::uint32_t word) {
  if (word > 1) return ZhArtifactPayloadError::unsupported_indexed_pinyin_view(word);
  return std::nullopt;
}

inline constexpr IndexedPayloadFormat<ZhArtifactPayloadError> kZhIndexedPayloadFormat{"VOKTAZ01", kZhMaxEntries,
                                                                                      refuse_indexed_pinyin_view};

// The view of a header that the format has taken: tone digits for word 1.
inline bool indexed_tone_digits(const IndexedHeader& header) { return header.header_word == 1; }

}  // namespace vokta
