// Why a Chinese text could not be turned into pinyin readings.
#pragma once

#include <string>
#include <string_view>

#include "zh/zh_artifact_payload_error.h"

namespace vokta {

enum class CnLatticeErrorKind { UnsupportedDirectPinyinInput, Payload };

struct CnLatticeError {
  CnLatticeErrorKind kind = CnLatticeErrorKind::UnsupportedDirectPinyinInput;
  // The input text (UnsupportedDirectPinyinInput) or the payload error's text (Payload).
  std::string text;

  static CnLatticeError unsupported_direct_pinyin_input(std::string_view input);
  static CnLatticeError payload(const ZhArtifactPayloadError& error);

  friend bool operator==(const CnLatticeError&, const CnLatticeError&) = default;
};

// "unsupported direct pinyin input \"A\"", or the payload error's text.
std::string display(const CnLatticeError& e);

}  // namespace vokta
