// Raw tables behind core/unicode.h; generated data lives in core/unicode_tables.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vokta::unicode_tables {

// Plain lookup arrays, each with its element count beside it because an extern array of unknown
// bound has no usable sizeof. Range tables must be sorted by lo without overlaps, since they are
// binary-searched.
struct CodeRange {
  std::uint32_t lo, hi;  // inclusive
};
struct LowercasePair {
  std::uint32_t from, to;
};
struct SpecialLowercase {
  std::uint32_t from;
  std::uint32_t to[3];  // zero-terminated when shorter
};

extern const CodeRange white_space[];
extern const std::size_t white_space_size;
extern const CodeRange printable[];
extern const std::size_t printable_size;
extern const CodeRange grapheme_extend[];
extern const std::size_t grapheme_extend_size;
extern const CodeRange cased[];
extern const std::size_t cased_size;
extern const CodeRange case_ignorable[];
extern const std::size_t case_ignorable_size;
// Must be sorted by from for the binary search; special_lowercase is scanned linearly and may be
// in any order.
extern const LowercasePair lowercase[];
extern const std::size_t lowercase_size;
extern const SpecialLowercase special_lowercase[];
extern const std::size_t special_lowercase_size;

}  // namespace vokta::unicode_tables
