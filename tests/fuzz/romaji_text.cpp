// The romaji readers of text against the plain references: a typed text's units against
// the text folded plainly, its expansion against the plain expansion under small bounds,
// its lattice against its expansion; and readings cut into segments, their lattice
// against the expansion of each reading path.
//
// Input: a byte for max_paths and one for max_symbols (times 4) of the small bounds, then
// lines: the typed text, then one reading path a line, its segments split by TAB, a
// segment that starts with '+' typed (the '+' dropped), any other a dictionary reading.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "ja/romaji.h"
#include "ja/romaji_lattice_builder.h"
#include "ja/romaji_variant_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/lattice_strings.h"
#include "tests/support/romaji_expansion_reference.h"

namespace vokta {
namespace {

// Lattices with more paths than this are counted, not spelled out.
constexpr std::uint64_t kSpelledPaths = 4096;
constexpr std::size_t kMaxReadingPaths = 8;

bool is_unreadable(const JaLatticeError& e) {
  return e.kind == JaLatticeErrorKind::UnsupportedCharacter || e.kind == JaLatticeErrorKind::MissingVariant;
}

std::vector<std::string> sorted(std::vector<std::string> strings) {
  std::sort(strings.begin(), strings.end());
  return strings;
}

std::uint64_t path_count(const Lattice& lattice) { return lattice_path_count(lattice, kSpelledPaths + 1); }

// Katakana folded to hiragana, white space to a space: what the units spell.
std::string plainly_folded(const std::vector<Symbol>& chars) {
  std::string out;
  for (const Symbol c : chars) {
    if (c >= 0x30A1 && c <= 0x30F6) {
      append_utf8(c - 0x60, out);
    } else if ((c >= 0x09 && c <= 0x0D) || c == ' ' || (c >= 0x80 && is_white_space(c))) {
      out += ' ';
    } else {
      append_utf8(c, out);
    }
  }
  return out;
}

// The character index of the first punctuation unit, which only the loose cut lets through.
std::optional<std::uint64_t> first_passthrough(const std::vector<RomajiUnit>& units) {
  std::uint64_t at = 0;
  for (const RomajiUnit& u : units) {
    if (u.kind == RomajiUnitKind::Passthrough) return at;
    at += u.size;
  }
  return std::nullopt;
}

void check_units(std::string_view text, const std::vector<Symbol>& chars) {
  auto loose = segment(text, false);
  std::optional<JaLatticeError> loose_error;
  if (!loose) {
    // The text before the refused character cuts, as it did inside the whole text.
    const JaLatticeError e = loose.error();
    fuzz::check(e.kind == JaLatticeErrorKind::UnsupportedCharacter, "a cut refuses only characters");
    fuzz::check(e.char_index < chars.size() && chars[e.char_index] == e.character,
                "the refused character is where the error says");
    const std::vector<Symbol> before(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(e.char_index));
    std::string prefix;
    for (const Symbol c : before) append_utf8(c, prefix);
    loose_error = e;
    loose = segment(prefix, false);
    fuzz::check(loose.ok(), "the text before the refused character cuts");
  }
  const std::vector<RomajiUnit>& units = *loose;
  std::string spelled;
  for (const RomajiUnit& u : units) {
    spelled += u.text();
    if (u.kind == RomajiUnitKind::Kana) {
      fuzz::check(u.row == RomajiVariantTable::find_index(u.key()), "a kana unit carries its table row");
      fuzz::check(u.size == 1 || u.row >= 0, "two characters make a unit only as a key of the table");
    } else {
      fuzz::check(u.size == 1 && (u.kind == RomajiUnitKind::Passthrough || u.chars[0] < 0x80), "one character a unit");
    }
  }
  const std::size_t cut = loose_error ? loose_error->char_index : chars.size();
  fuzz::check_equal(plainly_folded({chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(cut)}), spelled,
                    "the units spell the text, folded");
  // The strict cut refuses the first punctuation, else what the loose one refuses.
  auto strict = segment(text, true);
  if (const auto at = first_passthrough(units)) {
    fuzz::check(!strict && strict.error() == JaLatticeError::unsupported_character(chars[*at], *at),
                "the strict cut refuses the first punctuation");
  } else if (loose_error) {
    fuzz::check(!strict && strict.error() == *loose_error, "both cuts refuse the same character");
  } else {
    fuzz::check(strict.ok() && *strict == units, "without punctuation both cuts agree");
  }
  if (loose_error) return;
  // A failed append leaves what was there.
  std::vector<RomajiUnit> twice = units;
  const auto appended = append_segment(text, true, twice);
  fuzz::check(twice.size() == (appended.ok() ? 2 : 1) * units.size(), "an append adds the units or nothing");
}

void check_typed_text(std::string_view text, std::uint64_t max_paths, std::uint64_t max_symbols) {
  const std::vector<Symbol> chars = to_symbols(text);
  check_units(text, chars);
  auto strings = romaji_paths_with_limits(text, RomajiLimits{});
  auto lattice = RomajiVariantTable::build_lattice(text);
  if (!strings && strings.error().kind == JaLatticeErrorKind::LimitExceeded) {
    fuzz::check(lattice.ok() || is_unreadable(lattice.error()), "the lattice knows no expansion bound");
    if (strings.error().limit_kind != RomajiLimitKind::InputCharacters) {
      fuzz::check(lattice.ok() && can_build_direct_romaji_path(text), "a text too long to expand is readable");
      // No step takes paths away, so a count over the bound at one step stays over it.
      if (strings.error().limit_kind == RomajiLimitKind::RomajiPaths) {
        fuzz::check(path_count(*lattice) > kSpelledPaths, "a text over the path bound has that many paths");
      }
    }
  } else if (!strings) {
    fuzz::check(is_unreadable(strings.error()), "an expansion fails by its text or its bounds");
    fuzz::check(!can_build_direct_romaji_path(text), "an unreadable text cannot be typed");
    fuzz::check(!lattice && lattice.error() == strings.error(), "the lattice fails as the expansion does");
  } else {
    fuzz::check(can_build_direct_romaji_path(text), "a text that expands can be typed");
    fuzz::check(lattice.ok(), "a text that expands has a lattice");
    if (strings->size() <= kSpelledPaths) {
      if (lattice_strings(*lattice) != sorted(*strings)) fuzz::fail("the lattice spells the expansion");
    } else {
      fuzz::check(path_count(*lattice) > kSpelledPaths, "the lattice has a path per spelling");
    }
  }
  auto units = segment(text, false);
  if (!units) return;
  auto steps = romaji_steps_from_units(*units);
  auto bounded = romaji_paths_from_units(*units, max_paths, max_symbols);
  if (!steps) {
    fuzz::check(!bounded && bounded.error() == steps.error(), "the expansion fails as its steps do");
    return;
  }
  const auto expected = plain_romaji_expansion(*steps, max_paths, max_symbols);
  fuzz::check(bounded.ok() == expected.ok(), "the bounds stop the expansion where they stop the plain one");
  if (!bounded) {
    fuzz::check_equal(display(expected.error()), display(bounded.error()), "the bound crossed first");
  } else if (*bounded != *expected) {
    fuzz::fail("the expansion is the plain one, in order");
  }
}

void check_reading_paths(const std::vector<std::string_view>& lines) {
  std::vector<RomajiSegmentedInput> inputs;
  std::vector<DictionaryReadingPath> paths;
  std::vector<std::string> expected;  // every readable path's spellings, in turn
  std::set<std::string> spellings;
  std::uint64_t expected_chars = 0;
  bool any_empty = false, any_nonempty = false, beyond_bounds = false;
  std::optional<JaLatticeError> first_error;
  for (const std::string_view line : lines) {
    DictionaryReadingPath path;
    RomajiSegmentedInput input;
    for (std::string_view piece : fuzz::split(line, '\t')) {
      const bool direct = !piece.empty() && piece[0] == '+';
      if (direct) piece.remove_prefix(1);
      path.segments.push_back({std::string(piece), std::string(piece), direct});
      path.reading += piece;
      input.emplace_back(std::string(piece), direct ? RomajiSegmentMode::Direct : RomajiSegmentMode::Reading);
    }
    auto strings = romaji_paths_from_segmented_readings(std::vector<DictionaryReadingPath>{path});
    inputs.push_back(std::move(input));
    paths.push_back(std::move(path));
    if (!strings) {
      fuzz::check(strings.error().kind != JaLatticeErrorKind::NoReadings, "a path has at least one spelling");
      if (!first_error) first_error = strings.error();
      if (!is_unreadable(strings.error())) beyond_bounds = true;
      continue;
    }
    for (const auto& s : *strings) expected_chars += char_count(s);
    expected.insert(expected.end(), strings->begin(), strings->end());
    spellings.insert(strings->begin(), strings->end());
    (strings->size() == 1 && strings->front().empty() ? any_empty : any_nonempty) = true;
  }
  auto all = romaji_paths_from_segmented_readings(paths);
  if (!first_error && expected.size() <= kSpelledPaths && expected_chars <= kRomajiMaxSymbols) {
    fuzz::check(all.ok() && *all == expected, "the paths' spellings are each path's in turn");
  } else if (first_error && all.ok()) {
    fuzz::fail("a path that fails fails them all");
  }
  auto lattice = romaji_lattice_from_supported_segmented_readings(inputs);
  // A path past the bounds is in the lattice, which has none, but in no expansion.
  if (beyond_bounds) return;
  if (any_empty && any_nonempty) {
    fuzz::check(!lattice && lattice.error().kind == JaLatticeErrorKind::LatticeFailed,
                "an empty spelling beside others is no lattice");
    return;
  }
  fuzz::check(lattice.ok(), "the readable paths make a lattice");
  fuzz::check(lattice->has_value() == !spellings.empty(), "a lattice exactly when a path is readable");
  if (!lattice->has_value() || path_count(**lattice) > kSpelledPaths) return;
  const std::vector<std::string> got = lattice_strings(**lattice);
  if (std::set<std::string>(got.begin(), got.end()) != spellings) fuzz::fail("the lattice spells every readable path");

  // The same readings, each read whole as a dictionary reading.
  std::vector<std::string> readings;
  std::set<std::string> whole;
  for (const auto& p : paths) {
    readings.push_back(p.reading);
    auto units = segment(p.reading, true);
    if (!units) continue;
    auto strings = romaji_paths_from_units(*units, kRomajiMaxPaths, kRomajiMaxSymbols);
    if (strings) whole.insert(strings->begin(), strings->end());
    if (!strings && !is_unreadable(strings.error())) return;
  }
  auto from_readings = romaji_lattice_from_supported_readings(readings);
  if (!from_readings) {
    fuzz::check(from_readings.error().kind == JaLatticeErrorKind::LatticeFailed, "readings fail only by mixing");
    return;
  }
  fuzz::check(from_readings->has_value() == !whole.empty(), "a lattice exactly when a reading is readable");
  if (!from_readings->has_value() || path_count(**from_readings) > kSpelledPaths) return;
  const std::vector<std::string> read = lattice_strings(**from_readings);
  if (std::set<std::string>(read.begin(), read.end()) != whole) fuzz::fail("the lattice spells every readable reading");
}

}  // namespace
}  // namespace vokta

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  if (size < 2) return 0;
  const std::string_view rest = fuzz::as_text(data + 2, size - 2);
  if (!fuzz::is_utf8(rest)) return 0;
  std::vector<std::string_view> lines = fuzz::split(rest, '\n');
  check_typed_text(lines[0], data[0], std::uint64_t{data[1]} * 4);
  lines.erase(lines.begin());
  if (lines.size() > kMaxReadingPaths) lines.resize(kMaxReadingPaths);
  if (!lines.empty()) check_reading_paths(lines);
  return 0;
}
