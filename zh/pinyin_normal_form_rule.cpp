/*
 * Normalizes a reading in full and refuses it when the result differs.
 */
#include "zh/pinyin_normal_form_rule.h"

#include <string>

#include "zh/pinyin.h"

namespace vokta {

std::optional<ZhArtifactPayloadError> PinyinNormalFormRule::refuse_unless_normal(std::string_view surface,
                                                                                  std::string_view reading) const {
  std::string normalized = normalize_artifact_reading(reading, tone_digits_);
  if (normalized == reading) return std::nullopt;
  // With tone_digits_ false, "ni3" arrives here with "ni" as the expected form.
  return ZhArtifactPayloadError::reading_not_normalized(surface, reading, std::move(normalized));
}

}  // namespace vokta
