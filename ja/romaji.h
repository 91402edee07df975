// Kana and typed romaji to romaji spellings, in three stages: `segment` cuts a text into
// units, `romaji_steps_from_units` turns the units into steps of alternative spellings,
// and the expansions multiply the steps out into strings under fixed bounds. Pure
// functions of their arguments and of the kana table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/utf8.h"
#include "ja/dictionary_reading_path.h"
#include "ja/ja_lattice_error.h"

namespace vokta {

// How a piece of text is cut: typed text lets punctuation through, a dictionary reading
// refuses it like any other unsupported character.
enum class RomajiSegmentMode : std::uint8_t { Direct = 0, Reading = 1 };

enum class RomajiUnitKind : std::uint8_t { Kana, Ascii, Passthrough };

// One piece of a segmented text (the unit of the romaji rules; `Unit` is taken by the
// empty success value of core/result.h). Kana: one or two characters, always hiragana;
// two only when they form a key of the kana table. Ascii: one character below U+0080, a
// space for any white space. Passthrough: one punctuation character, as typed.
struct RomajiUnit {
  RomajiUnitKind kind = RomajiUnitKind::Ascii;
  std::uint8_t size = 1;
  std::int16_t row = -1;  // Kana: its row in the kana table, found once; -1: none, or not looked up
  std::array<Symbol, 2> chars{};

  static RomajiUnit kana(Symbol c);
  static RomajiUnit kana(Symbol c, Symbol small);
  static constexpr RomajiUnit ascii(Symbol c) { return {RomajiUnitKind::Ascii, 1, -1, {c, 0}}; }
  static constexpr RomajiUnit passthrough(Symbol c) { return {RomajiUnitKind::Passthrough, 1, -1, {c, 0}}; }

  std::span<const Symbol> key() const { return {chars.data(), size}; }
  std::string text() const;  // UTF-8

  friend bool operator==(const RomajiUnit& l, const RomajiUnit& r) {
    return l.kind == r.kind && l.size == r.size && l.chars == r.chars;
  }
};

// The unit that `segment` makes at character i of `chars` (a two-character kana unit takes
// chars[i + 1] too), or none when chars[i] is unsupported.
std::optional<RomajiUnit> unit_at(std::span<const Symbol> chars, std::size_t i, bool strict);
// Whether `unit` has spellings: any unit but a kana unit without a row of the kana table.
bool has_spellings(const RomajiUnit& unit);

// The units of `text`, or UnsupportedCharacter for its first character that no rule takes.
// `strict` is set for RomajiSegmentMode::Reading.
Result<std::vector<RomajiUnit>, JaLatticeError> segment(std::string_view text, bool strict);
// The same, appended to `units`; on failure `units` is left as it was.
Result<Unit, JaLatticeError> append_segment(std::string_view text, bool strict, std::vector<RomajiUnit>& units);

// One string per spelling: the table row of a kana unit, the character of any other unit.
Result<std::vector<std::string>, JaLatticeError> variants_for_unit(const RomajiUnit& unit);
// Whether romaji_steps_from_units would succeed, without building anything.
Result<Unit, JaLatticeError> validate_romaji_units(std::span<const RomajiUnit> units);
// Typed text that segments in the direct mode into units that all have spellings.
bool can_build_direct_romaji_path(std::string_view text);

// The last lowercase vowel letter written so far; the order is significant.
enum class LastVowel : std::uint8_t { None, A, I, U, E, O };
constexpr std::size_t kLastVowelCount = 6;

// The vowel after writing `symbols` behind a text whose last vowel was `before`.
inline LastVowel last_vowel_after(std::span<const Symbol> symbols, LastVowel before) {
  for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
    switch (*it) {
      case 'a':
        return LastVowel::A;
      case 'i':
        return LastVowel::I;
      case 'u':
        return LastVowel::U;
      case 'e':
        return LastVowel::E;
      case 'o':
        return LastVowel::O;
      default:
        break;
    }
  }
  return before;
}

// The spellings of the prolonged sound mark after `vowel`, one character each, in order:
// "-" alone; "a", "-"; ...; "e", "i", "-"; "o", "u", "-".
inline std::span<const Symbol> long_vowel_alternatives(LastVowel vowel) {
  struct Alternatives {
    std::array<Symbol, 3> symbols;
    std::size_t count;
  };
  static constexpr Alternatives kByVowel[kLastVowelCount] = {
      {{'-'}, 1}, {{'a', '-'}, 2}, {{'i', '-'}, 2}, {{'u', '-'}, 2}, {{'e', 'i', '-'}, 3}, {{'o', 'u', '-'}, 3},
  };
  const Alternatives& a = kByVowel[static_cast<std::size_t>(vowel)];
  return {a.symbols.data(), a.count};
}

enum class RomajiStepKind : std::uint8_t { LongVowel, Variants };

class RomajiSteps;

// One position of a spelling, a view into its RomajiSteps. A Variants step has at least
// one alternative and no two alike; a LongVowel step's alternatives depend on the vowel
// before it (long_vowel_alternatives) and it holds none itself.
class RomajiStep {
 public:
  RomajiStep(const RomajiSteps& steps, std::size_t index) : steps_(&steps), index_(index) {}
  inline RomajiStepKind kind() const;
  inline std::size_t size() const;
  inline std::span<const Symbol> operator[](std::size_t k) const;
  // The last vowel of alternative `k` itself; None when it has none.
  inline LastVowel vowel(std::size_t k) const;

 private:
  const RomajiSteps* steps_;
  std::size_t index_;
};

// A list of steps with every alternative's characters in one buffer.
class RomajiSteps {
 public:
  std::size_t size() const { return steps_.size(); }
  bool empty() const { return steps_.empty(); }
  RomajiStep operator[](std::size_t i) const { return {*this, i}; }
  void clear();

  void add_long_vowel();
  // Opens a Variants step; push_alternative then adds to it, dropping a repeated string.
  void begin_variants();
  void push_alternative(std::span<const Symbol> symbols);
  // `lead` (when not 0) followed by the ASCII `ascii`.
  void push_alternative(std::string_view ascii, Symbol lead = 0);

 private:
  friend class RomajiStep;
  void commit_alternative(std::size_t begin);  // the symbols from `begin` on are the new alternative
  struct Step {
    RomajiStepKind kind;
    std::size_t first_alternative;
    std::size_t alternative_count;
  };
  std::vector<Step> steps_;
  std::vector<std::size_t> alternative_starts_{0};  // alternative k is [starts[k], starts[k + 1])
  std::vector<LastVowel> alternative_vowels_;
  std::vector<Symbol> symbols_;
};

RomajiStepKind RomajiStep::kind() const { return steps_->steps_[index_].kind; }

std::size_t RomajiStep::size() const { return steps_->steps_[index_].alternative_count; }

LastVowel RomajiStep::vowel(std::size_t k) const {
  return steps_->alternative_vowels_[steps_->steps_[index_].first_alternative + k];
}

std::span<const Symbol> RomajiStep::operator[](std::size_t k) const {
  const std::size_t a = steps_->steps_[index_].first_alternative + k;
  const std::size_t begin = steps_->alternative_starts_[a];
  return std::span<const Symbol>(steps_->symbols_).subspan(begin, steps_->alternative_starts_[a + 1] - begin);
}

// Appends the step that starts at unit `i` and gives the number of units it used (two
// for an ASCII consonant with a small ya, yu or yo), or MissingVariant.
Result<std::size_t, JaLatticeError> append_romaji_step(std::span<const RomajiUnit> units, std::size_t i,
                                                       RomajiSteps& steps);

// The steps of `units`, or MissingVariant for the first kana unit without a row (for a
// small tsu possibly the unit after it). The second form fills a reused list.
Result<RomajiSteps, JaLatticeError> romaji_steps_from_units(std::span<const RomajiUnit> units);
Result<Unit, JaLatticeError> romaji_steps_from_units(std::span<const RomajiUnit> units, RomajiSteps& steps);

// Every spelling of `units` in expansion order (first alternatives first, earlier steps
// varying slowest), duplicates kept. Stops with LimitExceeded as soon as a step would
// produce more than `max_paths` strings or more than `max_symbols` characters in all.
Result<std::vector<std::string>, JaLatticeError> romaji_paths_from_units(std::span<const RomajiUnit> units,
                                                                         std::uint64_t max_paths,
                                                                         std::uint64_t max_symbols);

constexpr std::uint64_t kRomajiMaxInputChars = 1024;
constexpr std::uint64_t kRomajiMaxPaths = 65536;
constexpr std::uint64_t kRomajiMaxSymbols = 1048576;

struct RomajiLimits {
  std::uint64_t max_input_chars = kRomajiMaxInputChars;
  std::uint64_t max_romaji_paths = kRomajiMaxPaths;
  std::uint64_t max_romaji_symbols = kRomajiMaxSymbols;
};

// The spellings of `text` read as typed; a text over `max_input_chars` characters is
// refused before it is looked at.
Result<std::vector<std::string>, JaLatticeError> romaji_paths_with_limits(std::string_view text,
                                                                          const RomajiLimits& limits);

// The first bound that the expansion of `steps` crosses, as the expansion meets it (a
// step's strings are made in order, and counted as each is made); none when it stays
// within both.
std::optional<JaLatticeError> first_crossed_romaji_bound(const RomajiSteps& steps, std::uint64_t max_paths,
                                                         std::uint64_t max_symbols);

// Whether the step of `last` is the same with `next` after it as at the end of a text:
// not for a small tsu, nor for an ASCII consonant before a small ya, yu or yo.
// It depends on `next` only by whether that is a small ya, yu or yo (is_small_y_kana).
bool romaji_step_ends_before(const RomajiUnit& last, const RomajiUnit& next);
bool is_small_y_kana(const RomajiUnit& unit);

// The spellings of each path in turn, concatenated, duplicates kept; each path is bounded
// by the fixed limits, and so is the whole list. No path at all is NoReadings.
Result<std::vector<std::string>, JaLatticeError> romaji_paths_from_segmented_readings(
    std::span<const DictionaryReadingPath> paths);

}  // namespace vokta
