/*
 * Answers character-property questions by binary search in range tables, with plain comparisons
 * for low code points, and lowercases UTF-8 text. Pure ASCII text is lowercased byte by byte.
 * Other text is decoded to symbols, and each is tried as a capital sigma, then as a special
 * mapping, then as a one-to-one pair, before it is encoded again, unchanged if nothing matched.
 */
#include "core/unicode.h"

#include <algorithm>

#include "core/unicode_tables.h"

namespace vokta {

namespace t = unicode_tables;

namespace {

bool in_ranges(const t::CodeRange* table, std::size_t size, Symbol c) {
  // upper_bound gives the first range that starts after c, so only the range just before it can
  // hold c. This relies on ranges sorted by lo that do not overlap.
  const t::CodeRange* end = table + size;
  const t::CodeRange* it = std::upper_bound(table, end, c, [](Symbol v, const t::CodeRange& r) { return v < r.lo; });
  return it != table && c <= (it - 1)->hi;
}

bool is_cased(Symbol c) { return in_ranges(t::cased, t::cased_size, c); }
bool is_case_ignorable(Symbol c) { return in_ranges(t::case_ignorable, t::case_ignorable_size, c); }

// Whether, skipping case-ignorable characters, the first character met is cased.
template <class It>
bool case_ignorable_then_cased(It first, It last) {
  for (; first != last; ++first) {
    if (!is_case_ignorable(*first)) return is_cased(*first);
  }
  return false;
}

constexpr Symbol kCapitalSigma = 0x03A3;

}  // namespace

bool is_white_space(Symbol c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return in_ranges(t::white_space, t::white_space_size, c);
}

bool is_printable(Symbol c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  return in_ranges(t::printable, t::printable_size, c);
}

bool is_grapheme_extend(Symbol c) {
  return c >= 0x300 && in_ranges(t::grapheme_extend, t::grapheme_extend_size, c);
}

std::string to_lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool ascii = std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  if (ascii) {
    for (char ch : text) out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch);
    return out;
  }
  const std::vector<Symbol> chars = to_symbols(text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Symbol c = chars[i];
    if (c == kCapitalSigma) {
      // Final sigma: after a cased letter and not before one, case-ignorables skipped.
      const bool final = case_ignorable_then_cased(chars.rbegin() + static_cast<std::ptrdiff_t>(chars.size() - i),
                                                   chars.rend()) &&
                         !case_ignorable_then_cased(chars.begin() + static_cast<std::ptrdiff_t>(i + 1), chars.end());
      append_utf8(final ? 0x03C2 : 0x03C3, out);
      continue;
    }
    const t::SpecialLowercase* sp_end = t::special_lowercase + t::special_lowercase_size;
    const t::SpecialLowercase* sp = std::find_if(t::special_lowercase, sp_end,
                                                 [c](const t::SpecialLowercase& s) { return s.from == c; });
    if (sp != sp_end) {
      for (Symbol m : sp->to) {
        if (m != 0) append_utf8(m, out);
      }
      continue;
    }
    const t::LowercasePair* end = t::lowercase + t::lowercase_size;
    const t::LowercasePair* it =
        std::lower_bound(t::lowercase, end, c, [](const t::LowercasePair& p, Symbol v) { return p.from < v; });
    // lower_bound may stop at a larger key or at the end, so the match is confirmed before its
    // mapping is used.
    append_utf8(it != end && it->from == c ? it->to : c, out);
  }
  return out;
}

}  // namespace vokta
