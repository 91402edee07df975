// Test tooling: the Japanese pieces of the plain reading-path search (see
// reading_search_reference.h): the direct span as first defined, a run grown while the
// whole span from its start can be typed; the lookup with the width-folded retry; and
// the fast search's paths in the reference's terms.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utf8.h"
#include "ja/dictionary_reading_path.h"
#include "ja/normalize_ascii_width.h"
#include "ja/romaji.h"
#include "tests/support/reading_search_reference.h"

namespace vokta {

// The byte offset of each character of `text`, and one for its end.
inline std::vector<std::size_t> char_boundaries(std::string_view text) {
  std::vector<std::size_t> b;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) b.push_back(k);
  }
  b.push_back(text.size());
  return b;
}

// The run from character `start` of a text of n characters: grown while the whole span passes, each step
// checking the span from `start` again; none when not even one character passes.
inline std::optional<std::size_t> direct_fallback_end(std::string_view text, const std::vector<std::size_t>& boundaries,
                                                      std::size_t start, std::size_t n) {
  std::size_t e = start;
  while (e < n && can_build_direct_romaji_path(text.substr(boundaries[start], boundaries[e + 1] - boundaries[start]))) {
    ++e;
  }
  if (e > start) return e;
  return std::nullopt;
}

inline const ReferenceDirectSpan kLiteralDirectSpan =
    [](const std::vector<Symbol>& symbols, std::size_t i) -> std::optional<std::pair<std::size_t, std::string>> {
  const std::string text = span_text(symbols, 0, symbols.size());
  const auto end = direct_fallback_end(text, char_boundaries(text), i, symbols.size());
  if (!end) return std::nullopt;
  return std::pair{*end, span_text(symbols, i, *end)};
};

// Exact, then once with full-width ASCII folded.
inline ReferenceLookup folded_lookup(const ReferenceDictionary& dict) {
  return [&dict](const std::string& surface) -> const std::vector<std::string>* {
    if (auto it = dict.find(surface); it != dict.end()) return &it->second;
    const auto folded = normalize_ascii_width(surface);
    if (!folded) return nullptr;
    const auto it = dict.find(*folded);
    return it == dict.end() ? nullptr : &it->second;
  };
}

inline std::vector<ReferencePath> as_reference(const std::vector<DictionaryReadingPath>& paths) {
  std::vector<ReferencePath> out;
  for (const DictionaryReadingPath& p : paths) {
    ReferencePath r{p.reading, {}};
    std::size_t at = 0;
    for (const DictionaryReadingSegment& s : p.segments) {
      const std::size_t end = at + char_count(s.surface);
      r.segments.push_back({at, end, s.reading, s.direct});
      at = end;
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace vokta
