// The Chinese rule of every stored reading, the hook of ReadingsCheck: a reading must
// equal its own normal form under the index's pinyin view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reading_index/readings_check.h"
#include "zh/pinyin.h"
#include "zh/zh_artifact_payload_error.h"

namespace vokta {

class PinyinNormalFormRule {
 public:
  explicit PinyinNormalFormRule(bool tone_digits) : tone_digits_(tone_digits) {}

  std::optional<ZhArtifactPayloadError> operator()(std::string_view surface, std::string_view reading) const {
    if (plainly_normal(reading)) return std::nullopt;
    return refuse_unless_normal(surface, reading);
  }

 private:
  // Readings made only of ASCII small letters (and, keeping tone digits, digits) are their
  // own normal form: lowercasing keeps them, and they hold no "u:", U+00FC, white space or
  // strippable digit. Nearly every stored reading is such, and this spares normalizing it.
  bool plainly_normal(std::string_view reading) const {
    for (const char c : reading) {
      if (!((c >= 'a' && c <= 'z') || (tone_digits_ && c >= '0' && c <= '9'))) return false;
    }
    return true;
  }
  std::optional<ZhArtifactPayloadError> refuse_unless_normal(std::string_view surface, std::string_view reading) const {
    std::string normalized = normalize_artifact_reading(reading, tone_digits_);
    if (normalized == reading) return std::nullopt;
    return ZhArtifactPayloadError::reading_not_normalized(surface, reading, std::move(normalized));
  }

  bool tone_digits_;
};

using ZhReadingsCheck = ReadingsCheck<ZhArtifactPayloadError, PinyinNormalFormRule>;

}  // namespace vokta
