// Test tooling: the Chinese direct span of the reading-path search written plainly, for
// reference_search: the longest run of typed pinyin from a position, each longer span
// tested whole, and its normal form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/reading_search_reference.h"
#include "zh/pinyin.h"

namespace vokta {

inline std::optional<std::pair<std::size_t, std::string>> typed_pinyin_span(const std::vector<Symbol>& symbols,
                                                                            std::size_t i) {
  std::size_t e = i;
  while (e < symbols.size() && can_build_direct_pinyin_input(span_text(symbols, i, e + 1))) ++e;
  if (e == i) return std::nullopt;
  return std::pair{e, normalize_direct_pinyin_input(span_text(symbols, i, e))};
}

}  // namespace vokta
