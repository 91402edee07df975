/*
 * Cuts text into units, lays the spellings of the units out as steps in shared flat buffers, and
 * measures what multiplying the steps out would cost. A kana unit keeps the table row found when
 * it was cut, so later stages rarely search again. The bound check runs a cheap pass over totals
 * per last vowel and walks string by string only when that pass finds an excess. The functions
 * that return spellings hand units or readings to RomajiPathSpeller and collect the strings it
 * passes back. Bad input travels back as an error in the Result, while a broken kana table ends in
 * expectation_failed.
 */
#include "ja/romaji.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "core/expect.h"
#include "core/saturating.h"
#include "core/unicode.h"
#include "reading_index/typed_punctuation.h"
#include "ja/romaji_path_speller.h"
#include "ja/romaji_variant_table.h"

namespace vokta {
namespace {

// Stands for a count too large for 64 bits, both in the overflow tests and in the reported error.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();
constexpr Symbol kProlongedSoundMark = 0x30FC;  // ー
constexpr Symbol kSmallTsu = 0x3063;            // っ
constexpr Symbol kFirstHiragana = 0x3041;
constexpr Symbol kLastHiragana = 0x3096;
constexpr Symbol kFirstKatakana = 0x30A1;
constexpr Symbol kLastKatakana = 0x30F6;
// The distance between the two kana ranges: 0x30A1 - 0x60 = 0x3041 and 0x30F6 - 0x60 = 0x3096, so
// both ends line up.
constexpr Symbol kKatakanaOffset = 0x60;

// カ (U+30AB) becomes か (U+304B). The mark ー (U+30FC) lies above the range and passes unchanged.
Symbol fold_katakana(Symbol c) { return c >= kFirstKatakana && c <= kLastKatakana ? c - kKatakanaOffset : c; }

// Expects a character that fold_katakana has already been through; unfolded katakana is refused
// here.
bool is_kana_unit_char(Symbol m) { return m == kProlongedSoundMark || (m >= kFirstHiragana && m <= kLastHiragana); }

// The range test has to come before the cast: cut down to a char, U+0161 would become 0x61 and
// match "a".
bool is_one_of(Symbol c, std::string_view ascii) {
  return c < 0x80 && ascii.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_consonant_letter(Symbol c) {
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !is_one_of(c, "aeiouAEIOU");
}

// The size test keeps a two-character unit that merely begins with `c` from matching.
bool is_kana(const RomajiUnit& u, Symbol c) { return u.kind == RomajiUnitKind::Kana && u.size == 1 && u.chars[0] == c; }

// "ya", "yu" or "yo" for ゃ, ゅ, ょ; empty for anything else.
std::string_view small_y_spelling(const RomajiUnit& u) {
  // A small ゃ already joined to the kana before it, as in きゃ, sits in a unit of size 2 and gives
  // an empty result.
  if (u.kind != RomajiUnitKind::Kana || u.size != 1) return {};
  switch (u.chars[0]) {
    case 0x3083:
      return "ya";
    case 0x3085:
      return "yu";
    case 0x3087:
      return "yo";
    default:
      return {};
  }
}

// An ASCII consonant letter followed by a small ya, yu or yo spells them together.
bool can_combine_ascii_small_kana(std::span<const RomajiUnit> units, std::size_t i) {
  // The bound on i + 1 is tested before units[i + 1] is read, so the last unit of a text is a
  // valid `i`.
  return units[i].kind == RomajiUnitKind::Ascii && is_consonant_letter(units[i].chars[0]) && i + 1 < units.size() &&
         !small_y_spelling(units[i + 1]).empty();
}

// A row of -1 may mean that nobody looked, so the table is searched again before null is returned.
// Null therefore means that the key has no row.
const RomajiVariantRow* row_of(const RomajiUnit& u) {
  if (u.kind != RomajiUnitKind::Kana) return nullptr;
  return u.row >= 0 ? &RomajiVariantTable::rows()[u.row] : RomajiVariantTable::find(u.key());
}

// Any unit but the two marks is spelled by its row, or by its one character.
Result<Unit, JaLatticeError> push_unit_variants(const RomajiUnit& u, RomajiSteps& steps) {
  if (u.kind != RomajiUnitKind::Kana) {
    steps.push_alternative(std::span<const Symbol>(u.chars.data(), 1));
    return Unit{};
  }
  const RomajiVariantRow* row = row_of(u);
  // The step opened by the caller is still empty at this point, so whoever handles the error must
  // drop it.
  if (row == nullptr) return Err{JaLatticeError::missing_variant(u.text())};
  for (std::string_view v : row->variants()) steps.push_alternative(v);
  return Unit{};
}

// The small tsu doubles the consonant that follows: its own spellings, then the first
// letter of each spelling of the next unit unless that letter is a vowel, "n" or "-".
Result<Unit, JaLatticeError> push_sokuon_variants(std::span<const RomajiUnit> units, std::size_t i,
                                                  RomajiSteps& steps) {
  const RomajiVariantRow* tsu = RomajiVariantTable::find(std::span<const Symbol>(&kSmallTsu, 1));
  // The row of っ belongs to the table and does not depend on the input, so its absence is a broken
  // expectation and not an error for the caller.
  if (tsu == nullptr) expectation_failed("small tsu must have explicit variants");
  for (std::string_view v : tsu->variants()) steps.push_alternative(v);
  if (i + 1 == units.size()) return Unit{};
  const RomajiUnit& next = units[i + 1];
  // If the next unit is spelled "shi" and "si", "s" arrives twice and push_alternative keeps it
  // once. A spelling that starts with a vowel adds nothing.
  const auto push_first = [&](Symbol c) {
    if (!is_one_of(c, "aeinou-")) steps.push_alternative(std::span<const Symbol>(&c, 1));
  };
  if (next.kind != RomajiUnitKind::Kana) {
    push_first(next.chars[0]);
    return Unit{};
  }
  const RomajiVariantRow* row = row_of(next);
  if (row == nullptr) return Err{JaLatticeError::missing_variant(next.text())};
  // Reads v[0] without a test, so a spelling in the table must not be empty.
  for (std::string_view v : row->variants()) push_first(static_cast<unsigned char>(v[0]));
  return Unit{};
}

// The characters and last vowels of the strings of one step of an expansion, without
// the strings: enough to find where the expansion crosses a bound.
struct PathCounts {
  // Entry i of `chars` and entry i of `vowels` describe the same string, so the two lists must
  // grow and be cleared together.
  std::vector<std::uint64_t> chars;
  std::vector<LastVowel> vowels;

  std::size_t size() const { return chars.size(); }
  void push(std::uint64_t from_chars, LastVowel from_vowel, std::span<const Symbol> alternative) {
    chars.push_back(from_chars + alternative.size());
    vowels.push_back(last_vowel_after(alternative, from_vowel));
  }
};

// The running character sum of one step grows by each new string before it is added.
Result<Unit, JaLatticeError> count_symbols(std::uint64_t& sum, std::uint64_t path_chars,
                                           std::span<const Symbol> alternative, std::uint64_t max_symbols) {
  // The whole new string is counted, not just its new end: a string of 3 characters extended by 2
  // adds 5 to the sum.
  sum = saturating_add(saturating_add(sum, path_chars), alternative.size());
  if (sum > max_symbols) return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiSymbols, sum, max_symbols)};
  return Unit{};
}

// The bound that the expansion of `steps` crosses first, found by building the strings'
// counts step by step in expansion order; none when it crosses none.
std::optional<JaLatticeError> first_crossed_bound(const RomajiSteps& steps, std::uint64_t max_paths,
                                                  std::uint64_t max_symbols) {
  // The expansion starts from one empty string without a vowel. Starting from no strings would
  // leave every product at zero.
  PathCounts paths{{0}, {LastVowel::None}};
  PathCounts next;
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const RomajiStep step = steps[s];
    next.chars.clear();
    next.vowels.clear();
    // Starts over at each step because the strings of a step replace those of the step before.
    std::uint64_t sum = 0;
    const std::uint64_t n = paths.size();
    if (step.kind() == RomajiStepKind::Variants) {
      const std::uint64_t k = step.size();
      // Dividing first finds the overflow before n * k can wrap. `k` is not zero because a
      // Variants step holds at least one alternative.
      if (n > kSaturated / k) return JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, kSaturated, max_paths);
      // Each string takes the same number of alternatives, so the total is known before any string
      // is counted. With 3 strings, 4 alternatives and a bound of 10, the error reports 12.
      if (n * k > max_paths) return JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, n * k, max_paths);
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t a = 0; a < k; ++a) {
          if (auto counted = count_symbols(sum, paths.chars[i], step[a], max_symbols); !counted) return counted.error();
          next.push(paths.chars[i], paths.vowels[i], step[a]);
        }
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        const std::span<const Symbol> alternatives = long_vowel_alternatives(paths.vowels[i]);
        for (std::size_t a = 0; a < alternatives.size(); ++a) {
          // How many alternatives a string takes here depends on its last vowel, so paths are
          // checked one at a time. The error then reports the bound plus one, and the symbol bound
          // may be crossed earlier in the same step.
          if (next.size() == max_paths) {
            return JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, saturating_add(next.size(), 1),
                                                  max_paths);
          }
          const std::span<const Symbol> alternative = alternatives.subspan(a, 1);
          if (auto counted = count_symbols(sum, paths.chars[i], alternative, max_symbols); !counted) {
            return counted.error();
          }
          next.push(paths.chars[i], paths.vowels[i], alternative);
        }
      }
    }
    std::swap(paths, next);
  }
  return std::nullopt;
}

// Whether the expansion of `steps` stays within both bounds, from the number of strings
// and their characters per last vowel alone: the strings of one step that share a last
// vowel grow alike. A sum that overflows counts as over.
bool within_bounds(const RomajiSteps& steps, std::uint64_t max_paths, std::uint64_t max_symbols) {
  using PerVowel = std::array<std::uint64_t, kLastVowelCount>;
  // count[v] is the number of strings whose last vowel is `v`, and chars[v] is the sum of their
  // lengths.
  PerVowel count{}, chars{};
  count[static_cast<std::size_t>(LastVowel::None)] = 1;
  bool overflow = false;
  // The sum may wrap, which is defined for unsigned values. `overflow` stays set from then on and
  // is tested before the totals are used.
  const auto add = [&](std::uint64_t a, std::uint64_t b) {
    overflow = overflow || b > kSaturated - a;
    return a + b;
  };
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const RomajiStep step = steps[s];
    PerVowel next_count{}, next_chars{};
    std::uint64_t paths = 0, sum = 0;
    for (std::size_t v = 0; v < kLastVowelCount; ++v) {
      if (count[v] == 0) continue;
      const LastVowel vowel = static_cast<LastVowel>(v);
      const std::span<const Symbol> long_vowels = long_vowel_alternatives(vowel);
      const bool variants = step.kind() == RomajiStepKind::Variants;
      // Two strings ending in "o" meet a long vowel as "o", "u" and "-", giving 6 strings. The "-"
      // leaves the vowel alone, so 4 of them count under O and 2 under U.
      const std::size_t k = variants ? step.size() : long_vowels.size();
      for (std::size_t a = 0; a < k; ++a) {
        const std::span<const Symbol> alternative = variants ? step[a] : long_vowels.subspan(a, 1);
        // Guards the product on the next line; the size test avoids a division by zero for an
        // empty alternative.
        overflow = overflow || (alternative.size() != 0 && count[v] > kSaturated / alternative.size());
        // Two strings of 5 characters in all, extended by "ki", give 5 + 2 * 2 = 9 characters and
        // move to the entry for I.
        const std::uint64_t added = add(chars[v], count[v] * alternative.size());
        const auto to = static_cast<std::size_t>(last_vowel_after(alternative, vowel));
        paths = add(paths, count[v]);
        sum = add(sum, added);
        next_count[to] = add(next_count[to], count[v]);
        next_chars[to] = add(next_chars[to], added);
      }
    }
    // Checked after each step, as first_crossed_bound does, so the two agree on whether a bound is
    // crossed. It also stops wrapped totals from reaching the next step.
    if (overflow || paths > max_paths || sum > max_symbols) return false;
    count = next_count;
    chars = next_chars;
  }
  return true;
}

}  // namespace

// Does not fold: `c` must already be hiragana or ー. A character without a row still makes a unit,
// and the lack shows up when its spellings are needed.
RomajiUnit RomajiUnit::kana(Symbol c) {
  const Symbol key[1] = {c};
  return {RomajiUnitKind::Kana, 1, static_cast<std::int16_t>(RomajiVariantTable::find_index(key)), {c, 0}};
}

// Unlike unit_at, this makes the pair even when the table has no such key, so the caller answers
// for the choice.
RomajiUnit RomajiUnit::kana(Symbol c, Symbol small) {
  const Symbol key[2] = {c, small};
  return {RomajiUnitKind::Kana, 2, static_cast<std::int16_t>(RomajiVariantTable::find_index(key)), {c, small}};
}

std::string RomajiUnit::text() const {
  std::string out;
  for (std::uint8_t k = 0; k < size; ++k) append_utf8(chars[k], out);
  return out;
}

std::optional<RomajiUnit> unit_at(std::span<const Symbol> chars, std::size_t i, bool strict) {
  const Symbol c = chars[i];
  const Symbol m = fold_katakana(c);
  // Kana are neither white space nor punctuation, so they may skip those rules.
  if (is_kana_unit_char(m)) {
    // The next character is folded too but not checked: only a whole key joins it.
    if (i + 1 < chars.size()) {
      // The pair is tried before the single character, so キャ becomes the one unit きゃ. When the
      // pair is no key, the second character is left for the next call.
      const Symbol pair[2] = {m, fold_katakana(chars[i + 1])};
      const int pair_row = RomajiVariantTable::find_index(pair);
      if (pair_row >= 0) return RomajiUnit{RomajiUnitKind::Kana, 2, static_cast<std::int16_t>(pair_row), {m, pair[1]}};
    }
    return RomajiUnit::kana(m);
  }
  // Comes before the general ASCII rule, which would keep a tab or a line break as it is.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return RomajiUnit::ascii(' ');
  if (c < 0x80) return RomajiUnit::ascii(c);
  if (is_white_space(c)) return RomajiUnit::ascii(' ');
  if (!strict && is_typed_punctuation(c)) return RomajiUnit::passthrough(c);
  return std::nullopt;
}

// Tests the kind first because row_of returns null for the other kinds too, although they spell
// themselves.
bool has_spellings(const RomajiUnit& unit) { return unit.kind != RomajiUnitKind::Kana || row_of(unit) != nullptr; }

namespace {

Result<Unit, JaLatticeError> append_units(std::span<const Symbol> chars, bool strict, std::vector<RomajiUnit>& units) {
  const std::size_t before = units.size();
  // At most one unit a character; growing once keeps a long text from being copied.
  if (const std::size_t wanted = before + chars.size(); wanted > units.capacity()) {
    // Doubling matters when many short pieces are appended to one list: with capacity 10, 8 units
    // and 4 new characters, room for 20 is reserved instead of 12.
    units.reserve(std::max(wanted, 2 * units.capacity()));
  }
  // Steps over the characters taken by the unit just added, one or two. The increment runs only
  // after a push, so back() has an element.
  for (std::size_t i = 0; i < chars.size(); i += units.back().size) {
    const std::optional<RomajiUnit> unit = unit_at(chars, i, strict);
    if (!unit) {
      // Removes the units this call added, keeping those of earlier calls. The reported index
      // counts characters of this piece, not bytes and not units of the whole list.
      units.resize(before);
      return Err{JaLatticeError::unsupported_character(chars[i], i)};
    }
    units.push_back(*unit);
  }
  return Unit{};
}

}  // namespace

// The decoded characters last only for this call, which is enough because units hold copies of
// their characters.
Result<Unit, JaLatticeError> append_segment(std::string_view text, bool strict, std::vector<RomajiUnit>& units) {
  return append_units(to_symbols(text), strict, units);
}

Result<std::vector<RomajiUnit>, JaLatticeError> segment(std::string_view text, bool strict) {
  std::vector<RomajiUnit> units;
  if (auto done = append_segment(text, strict, units); !done) return Err{std::move(done).error()};
  return units;
}

// Looks at the unit alone: っ does not double what follows, and ー does not depend on the vowel
// before it.
Result<std::vector<std::string>, JaLatticeError> variants_for_unit(const RomajiUnit& unit) {
  if (unit.kind != RomajiUnitKind::Kana) return std::vector<std::string>{unit.text()};
  const RomajiVariantRow* row = row_of(unit);
  if (row == nullptr) return Err{JaLatticeError::missing_variant(unit.text())};
  return std::vector<std::string>(row->variants().begin(), row->variants().end());
}

// Follows the branches of append_romaji_step in the same order. A change to how units are grouped
// there has to be made here too.
Result<Unit, JaLatticeError> validate_romaji_units(std::span<const RomajiUnit> units) {
  for (std::size_t i = 0; i < units.size();) {
    const RomajiUnit& u = units[i];
    // Needs no row, because the spellings of ー come from the vowel before it.
    if (is_kana(u, kProlongedSoundMark)) {
      ++i;
    } else if (can_combine_ascii_small_kana(units, i)) {
      i += 2;
    } else {
      // っ takes first letters from the row of the kana after it, so that row is checked first and
      // the error names the following unit. This applies to ー in that place as well.
      if (is_kana(u, kSmallTsu) && i + 1 < units.size() && units[i + 1].kind == RomajiUnitKind::Kana &&
          row_of(units[i + 1]) == nullptr) {
        return Err{JaLatticeError::missing_variant(units[i + 1].text())};
      }
      if (u.kind == RomajiUnitKind::Kana && row_of(u) == nullptr) return Err{JaLatticeError::missing_variant(u.text())};
      ++i;
    }
  }
  return Unit{};
}

// Checks spellings, not size: a text that passes may still exceed the limits on paths or symbols.
// The empty text passes.
bool can_build_direct_romaji_path(std::string_view text) {
  std::vector<RomajiUnit> units;
  return append_segment(text, false, units).ok() && validate_romaji_units(units).ok();
}

void RomajiSteps::clear() {
  steps_.clear();
  // Keeps the leading 0, which is the start of the first alternative; without it the next index
  // computed from the size would wrap.
  alternative_starts_.resize(1);
  alternative_vowels_.clear();
  symbols_.clear();
}

void RomajiSteps::add_long_vowel() { steps_.push_back({RomajiStepKind::LongVowel, alternative_starts_.size() - 1, 0}); }

// The number of starts less one is the number of alternatives stored so far. After steps with 2
// and 3 alternatives there are 6 starts, so this step begins at alternative 5.
void RomajiSteps::begin_variants() { steps_.push_back({RomajiStepKind::Variants, alternative_starts_.size() - 1, 0}); }

// A Variants step must be open as the last step. `symbols` must not point into this list's own
// buffer, which the insertion may move.
void RomajiSteps::push_alternative(std::span<const Symbol> symbols) {
  const std::size_t begin = symbols_.size();
  symbols_.insert(symbols_.end(), symbols.begin(), symbols.end());
  commit_alternative(begin);
}

void RomajiSteps::push_alternative(std::string_view ascii, Symbol lead) {
  const std::size_t begin = symbols_.size();
  if (lead != 0) symbols_.push_back(lead);
  for (char c : ascii) symbols_.push_back(static_cast<unsigned char>(c));
  commit_alternative(begin);
}

// Compares the new string with those of the open step and cuts it off again when it is a repeat.
// After "shi" the starts are 0, 3; adding "si" makes them 0, 3, 5, and a second "shi" would change
// nothing.
void RomajiSteps::commit_alternative(std::size_t begin) {
  Step& step = steps_.back();
  const std::span<const Symbol> added = std::span<const Symbol>(symbols_).subspan(begin);
  const RomajiStep view(*this, steps_.size() - 1);
  for (std::size_t k = 0; k < step.alternative_count; ++k) {
    if (std::ranges::equal(view[k], added)) {
      symbols_.resize(begin);
      return;
    }
  }
  alternative_starts_.push_back(symbols_.size());
  // Starts from None so that the stored vowel belongs to the alternative alone: A for "ka", None
  // for "k".
  alternative_vowels_.push_back(last_vowel_after(added, LastVowel::None));
  ++step.alternative_count;
}

Result<std::size_t, JaLatticeError> append_romaji_step(std::span<const RomajiUnit> units, std::size_t i,
                                                       RomajiSteps& steps) {
  const RomajiUnit& u = units[i];
  // Handled before begin_variants, since a long vowel step stores no alternatives.
  if (is_kana(u, kProlongedSoundMark)) {
    steps.add_long_vowel();
    return 1;
  }
  steps.begin_variants();
  if (can_combine_ascii_small_kana(units, i)) {
    const RomajiUnit& small = units[i + 1];
    const RomajiVariantRow* row = row_of(small);
    const std::string_view spelling = small_y_spelling(small);
    if (row == nullptr || spelling.empty()) {
      expectation_failed("can_combine_ascii_small_kana requires a supported small kana");
    }
    // Typed "k" before ゃ gives "kya" first, then "k" before each spelling in the row of ゃ. If the
    // row holds "ya" too, the repeat is dropped.
    steps.push_alternative(spelling, u.chars[0]);
    for (std::string_view v : row->variants()) steps.push_alternative(v, u.chars[0]);
    return 2;
  }
  auto pushed = is_kana(u, kSmallTsu) ? push_sokuon_variants(units, i, steps) : push_unit_variants(u, steps);
  if (!pushed) return Err{std::move(pushed).error()};
  return 1;
}

Result<Unit, JaLatticeError> romaji_steps_from_units(std::span<const RomajiUnit> units, RomajiSteps& steps) {
  steps.clear();
  for (std::size_t i = 0; i < units.size();) {
    auto used = append_romaji_step(units, i, steps);
    if (!used) {
      // Also removes the step left open by the failed call, so the caller gets an empty list
      // rather than a partial one.
      steps.clear();
      return Err{std::move(used).error()};
    }
    i += *used;
  }
  return Unit{};
}

Result<RomajiSteps, JaLatticeError> romaji_steps_from_units(std::span<const RomajiUnit> units) {
  RomajiSteps steps;
  if (auto built = romaji_steps_from_units(units, steps); !built) return Err{std::move(built).error()};
  return steps;
}

std::optional<JaLatticeError> first_crossed_romaji_bound(const RomajiSteps& steps, std::uint64_t max_paths,
                                                         std::uint64_t max_symbols) {
  // The usual case ends here, with work that depends on the steps and not on the number of
  // strings. The second pass keeps an entry per string and is needed just to tell which bound is
  // crossed first and with what count.
  if (within_bounds(steps, max_paths, max_symbols)) return std::nullopt;
  return first_crossed_bound(steps, max_paths, max_symbols);
}

bool romaji_step_ends_before(const RomajiUnit& last, const RomajiUnit& next) {
  // Answers false for any `next`, even a typed vowel that would add no doubled letter.
  if (is_kana(last, kSmallTsu)) return false;
  return !(last.kind == RomajiUnitKind::Ascii && is_consonant_letter(last.chars[0]) && is_small_y_kana(next));
}

bool is_small_y_kana(const RomajiUnit& unit) { return !small_y_spelling(unit).empty(); }

Result<std::vector<std::string>, JaLatticeError> romaji_paths_from_units(std::span<const RomajiUnit> units,
                                                                         std::uint64_t max_paths,
                                                                         std::uint64_t max_symbols) {
  std::vector<std::string> out;
  auto spelled = RomajiPathSpeller().spell_units(units, max_paths, max_symbols,
                                                 [&](std::string_view s, std::uint64_t) { out.emplace_back(s); });
  if (!spelled) return Err{std::move(spelled).error()};
  return out;
}

Result<std::vector<std::string>, JaLatticeError> romaji_paths_with_limits(std::string_view text,
                                                                          const RomajiLimits& limits) {
  // Counts characters, not bytes: three kana are 3, though they take 9 bytes in UTF-8.
  const std::uint64_t chars = char_count(text);
  if (chars > limits.max_input_chars) {
    return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::InputCharacters, chars, limits.max_input_chars)};
  }
  auto units = segment(text, false);
  if (!units) return Err{std::move(units).error()};
  return romaji_paths_from_units(*units, limits.max_romaji_paths, limits.max_romaji_symbols);
}

namespace {

// The pieces of `path` added to a cleared speller, each strictly unless direct.
Result<Unit, JaLatticeError> append_path(const DictionaryReadingPath& path, RomajiPathSpeller& speller) {
  speller.clear();
  for (const DictionaryReadingSegment& segment : path.segments) {
    if (auto cut = speller.append(segment.reading, segment.direct); !cut) return cut;
  }
  return Unit{};
}

}  // namespace

Result<std::vector<std::string>, JaLatticeError> romaji_paths_from_segmented_readings(
    std::span<const DictionaryReadingPath> paths) {
  std::vector<std::string> result;
  std::uint64_t result_chars = 0;
  // One speller serves all the paths; append_path clears it before each, so nothing carries over,
  // even after an earlier piece.
  RomajiPathSpeller speller;
  for (const DictionaryReadingPath& path : paths) {
    if (auto cut = append_path(path, speller); !cut) return Err{std::move(cut).error()};
    std::uint64_t path_count = 0, path_chars = 0;
    const std::size_t before = result.size();
    auto spelled = speller.spell([&](std::string_view s, std::uint64_t chars) {
      result.emplace_back(s);
      ++path_count;
      path_chars = saturating_add(path_chars, chars);
    });
    // Limits within one path are reported here; the checks below deal with the list as a whole.
    if (!spelled) return Err{std::move(spelled).error()};
    // Tested after the strings of the path have been added: 60000 strings and then 6000 more give
    // 66000, above 65536, and the whole result is discarded.
    const std::uint64_t count = saturating_add(before, path_count);
    if (count > kRomajiMaxPaths) {
      return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, count, kRomajiMaxPaths)};
    }
    const std::uint64_t chars = saturating_add(result_chars, path_chars);
    if (chars > kRomajiMaxSymbols) {
      return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiSymbols, chars, kRomajiMaxSymbols)};
    }
    result_chars = chars;
  }
  // Tests the collected strings and not `paths`, so the list returned on success is never empty.
  if (result.empty()) return Err{JaLatticeError::no_readings()};
  return result;
}

}  // namespace vokta
