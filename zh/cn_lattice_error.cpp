/*
 * Builds the two kinds of lattice error and words their messages.
 */
#include "zh/cn_lattice_error.h"

#include "core/debug_str.h"

namespace vokta {

CnLatticeError CnLatticeError::unsupported_direct_pinyin_input(std::string_view input) {
  return {CnLatticeErrorKind::UnsupportedDirectPinyinInput, std::string(input)};
}

CnLatticeError CnLatticeError::payload(const ZhArtifactPayloadError& error) {
  // Keeps only the rendered text, which display returns unchanged; the payload error's own kind is
  // lost.
  return {CnLatticeErrorKind::Payload, display(error)};
}

std::string display(const CnLatticeError& e) {
  if (e.kind == CnLatticeErrorKind::Payload) return e.text;
  std::string out = "unsupported direct pinyin input ";
  append_debug_str(out, e.text);
  return out;
}

}  // namespace vokta
