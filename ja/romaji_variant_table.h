// The kana table: every kana unit that has romaji spellings, with its spellings in the
// order in which expansions list them. A constant of 115 rows; lookups compare whole keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/lattice.h"
#include "core/result.h"
#include "core/utf8.h"
#include "ja/ja_lattice_error.h"

namespace vokta {

struct RomajiVariantRow {
  std::u32string_view key;  // one or two hiragana, or the prolonged sound mark
  std::array<std::string_view, 3> variant_slots;
  std::uint8_t variant_count = 0;

  constexpr RomajiVariantRow(std::u32string_view k, std::string_view a, std::string_view b = {},
                             std::string_view c = {})
      : key(k), variant_slots{a, b, c}, variant_count(static_cast<std::uint8_t>(1 + !b.empty() + !c.empty())) {}

  // Non-empty; the first is the spelling listed first.
  constexpr std::span<const std::string_view> variants() const { return {variant_slots.data(), variant_count}; }
};

class RomajiVariantTable {
 public:
  // The rows in table order.
  static std::span<const RomajiVariantRow> rows();
  // The row whose key is exactly `key`, or nullptr.
  static const RomajiVariantRow* find(std::span<const Symbol> key);
  // The same as a position in rows(), or -1.
  static int find_index(std::span<const Symbol> key);

  // The lattice of every romaji spelling of `text` read as typed (direct mode).
  // Defined with the lattice builder.
  static Result<Lattice, JaLatticeError> build_lattice(std::string_view text);
};

}  // namespace vokta
