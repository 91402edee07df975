#include "ja/direct_romaji_spans.h"

#include <optional>

#include "ja/romaji.h"

namespace vokta {

// Whether a text passes depends on its units alone: `segment` fails on a character of its
// own, and validate_romaji_units fails exactly when some kana unit has no row (a small tsu
// before such a unit fails on that unit, which fails by itself too; an ASCII consonant
// with a small ya, yu or yo passes either way). The units of chars[i ..] are the unit at
// i followed by the units from where that unit ends, so the run from i is the run from
// there, once the unit at i passes. A prefix can cut a two-character unit after its first
// character, which then stands alone and must pass alone.
std::vector<std::size_t> direct_fallback_ends(std::span<const Symbol> chars) {
  const std::size_t n = chars.size();
  std::vector<std::size_t> ends(n + 1, n);
  for (std::size_t i = n; i-- > 0;) {
    const std::optional<RomajiUnit> unit = unit_at(chars, i, false);
    bool passes = unit.has_value() && has_spellings(*unit);
    if (passes && unit->size == 2) passes = has_spellings(RomajiUnit::kana(unit->chars[0]));
    ends[i] = passes ? ends[i + unit->size] : i;
  }
  return ends;
}

DirectRomajiSpans::DirectRomajiSpans(std::string_view text) {
  std::vector<std::size_t> boundaries;
  for (std::size_t b = 0; b < text.size(); ++b) {
    if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) boundaries.push_back(b);
  }
  boundaries.push_back(text.size());
  const std::size_t n = boundaries.size() - 1;
  heads_.resize(n);
  // Texts are valid UTF-8. Should one not be, it is not decoded (its characters need not
  // be its positions) and gets no direct runs.
  if (validate_utf8(text)) {
    run_end_.assign(n + 1, kNoRun);
    return;
  }
  run_end_ = direct_fallback_ends(to_symbols(text));
  const SubstringHeadHasher hasher(text, boundaries);
  for (std::size_t i = 0; i < n; ++i) {
    if (run_end_[i] == i) {
      run_end_[i] = kNoRun;
    } else {
      heads_[i] = hasher.head(i, run_end_[i]);
    }
  }
}

}  // namespace vokta
