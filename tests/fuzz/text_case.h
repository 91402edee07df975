// Harness tooling: the input of the text harnesses, decoded: the query options, how the
// index stores its entries, two texts and a small dictionary.
//
// Layout: a flags byte (bit 0 the language's own, bit 1 longest_match_only, bit 2
// max_readings_per_segment given, bit 3 indexed storage, bits 4 to 6 an option over its
// limit), then bytes for max_span_chars, max_paths and max_readings_per_segment (its top
// bits pick the transducer version), then lines: the left text, the right text, and
// entries "surface TAB reading TAB reading ...".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "reading_index/dictionary_options.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/payload_writer.h"
#include "tests/support/reading_search_reference.h"

namespace vokta::fuzz {

inline constexpr std::size_t kMaxTextCaseEntries = 48;

struct TextCase {
  DictionaryOptions options;
  bool language_flag = false;
  bool indexed = false;
  std::uint64_t fst_version = 3;
  std::string left, right;
  ReferenceDictionary dict;
};

// `reading_of(piece, language_flag)`: the reading a payload would hold for a piece of an
// entry line, or none to leave it out. None for texts over `max_text_chars`.
template <class ReadingOf>
std::optional<TextCase> decode_text_case(std::string_view in, std::size_t max_text_chars, ReadingOf reading_of) {
  if (in.size() < 4) return std::nullopt;
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(in[k]); };
  TextCase c;
  const std::uint8_t flags = byte(0);
  c.language_flag = flags & 1;
  c.options.longest_match_only = flags & 2;
  c.indexed = flags & 8;
  c.options.max_span_chars = flags & 0x10 ? kMaxSpanCharsLimit + 1 : byte(1) % 12;
  c.options.max_paths = flags & 0x20 ? kMaxPathsLimit + 1 : byte(2) % 40;
  if (flags & 4) c.options.max_readings_per_segment = flags & 0x40 ? kMaxReadingsPerSegmentLimit + 1 : byte(3) % 5;
  c.fst_version = 1 + (byte(3) >> 6) % 3;
  const std::string_view rest = in.substr(4);
  if (!is_utf8(rest)) return std::nullopt;
  const std::vector<std::string_view> lines = split(rest, '\n');
  c.left = lines[0];
  if (lines.size() > 1) c.right = lines[1];
  if (char_count(c.left) > max_text_chars || char_count(c.right) > max_text_chars) return std::nullopt;
  for (std::size_t k = 2; k < lines.size() && c.dict.size() < kMaxTextCaseEntries; ++k) {
    const std::vector<std::string_view> pieces = split(lines[k], '\t');
    const std::string surface(pieces[0]);
    if (surface.empty() || c.dict.contains(surface)) continue;
    // Only what a payload may hold: each reading once.
    std::vector<std::string> readings;
    for (std::size_t r = 1; r < pieces.size() && readings.size() < 8; ++r) {
      const std::optional<std::string> reading = reading_of(pieces[r], c.language_flag);
      if (reading && std::find(readings.begin(), readings.end(), *reading) == readings.end()) {
        readings.push_back(*reading);
      }
    }
    if (!readings.empty()) c.dict.emplace(surface, std::move(readings));
  }
  return c;
}

inline std::vector<PayloadEntry> text_case_entries(const TextCase& c) {
  std::vector<PayloadEntry> entries;
  for (const auto& [surface, readings] : c.dict) entries.push_back({surface, readings});
  return entries;
}

// The case's entries as an indexed payload. A section of no keys, or of one key of one
// byte, is too short in versions 1 and 2, which readers refuse under 36 bytes; such
// entries are written in version 3.
inline std::vector<std::uint8_t> text_case_indexed_payload(const TextCase& c, IndexedLanguage language,
                                                           std::uint32_t header_word) {
  const bool short_section = c.dict.empty() || (c.dict.size() == 1 && c.dict.begin()->first.size() == 1);
  return write_indexed_payload(text_case_entries(c), {.language = language,
                                                      .fst_version = short_section ? 3 : c.fst_version,
                                                      .header_word = header_word});
}

// Whether every pair of `left` and `right` can be compared plainly within `max_cells`
// table cells in all.
inline bool few_pair_cells(const std::vector<std::string>& left, const std::vector<std::string>& right,
                           std::uint64_t max_cells) {
  std::uint64_t cells = 0;
  for (const auto& l : left) {
    for (const auto& r : right) cells += (char_count(l) + 1) * (char_count(r) + 1);
    if (cells > max_cells) return false;
  }
  return true;
}

}  // namespace vokta::fuzz
