/*
 * Checks the path from Japanese text to its romaji spellings one stage at a time, so that a
 * failure points at the stage that broke. Text is cut into units, units become steps of
 * alternatives, and steps are expanded into full strings under bounds on input characters, strings
 * and total characters. The variant table is tested first because the later expectations depend on
 * its rows and their order. The last romaji test sends the same segmented readings through the
 * list function and the reusable speller and demands equal strings or equal errors. Results are
 * turned into short texts, so one table of cases can hold both successes and errors.
 */
#include "ja/romaji.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ja/ja_lattice_error.h"
#include "ja/romaji_path_speller.h"
#include "ja/romaji_variant_table.h"

namespace vokta {
namespace {

// Copies the key code point by code point into the symbol type that the table lookup takes.
std::vector<Symbol> symbols_of(std::u32string_view key) { return {key.begin(), key.end()}; }

// Gives the address of the table's own row, or null when no row has exactly this key.
const RomajiVariantRow* find(std::u32string_view key) { return RomajiVariantTable::find(symbols_of(key)); }

// An absent key gives an empty list instead of dereferencing null. Real rows are checked to be
// non-empty, so an empty list here can only mean that the row was not found.
std::vector<std::string> row_variants(std::u32string_view key) {
  const RomajiVariantRow* row = find(key);
  if (row == nullptr) return {};
  return {row->variants().begin(), row->variants().end()};
}

// Walks the whole table and looks each row up by its own key, then tries keys that must not match.
TEST(RomajiVariantTable, EveryRowIsFoundByItsWholeKey) {
  const auto rows = RomajiVariantTable::rows();
  // A changed row count stops the test here, so adding or removing a row means updating this
  // number.
  ASSERT_EQ(rows.size(), 115u);
  std::set<std::u32string_view> keys;
  for (const RomajiVariantRow& row : rows) {
    // The insert reports false for a key already seen, which catches two rows with the same key.
    EXPECT_TRUE(keys.insert(row.key).second);
    // Compares addresses, not contents: the lookup must land on this very row.
    EXPECT_EQ(find(row.key), &row);
    ASSERT_FALSE(row.variants().empty());
    const std::set<std::string_view> unique(row.variants().begin(), row.variants().end());
    // The set drops repeats, so equal sizes mean that no variant is listed twice. A repeat would
    // give the same spelling twice in an expansion.
    EXPECT_EQ(unique.size(), row.variants().size());
  }
  EXPECT_EQ(rows.front().key, U"あ");
  EXPECT_EQ(rows.back().key, U"ぴょ");
  // Near misses as well as unknown kana: the katakana キ is not folded by the lookup, きゃー is a real
  // key with a tail, and the two adjacent literals at the end join into the single key ゃき, a real
  // pair reversed. A prefix or unordered match would wrongly find these.
  for (std::u32string_view absent :
       {U"ゐ", U"ゑ", U"ゎ", U"ゕ", U"ゖ", U"ふぁ", U"てぃ", U"ぢゃ", U"キ", U"", U"きゃー",
        U"ゃ"
        U"き"}) {
    EXPECT_EQ(find(absent), nullptr);
  }
  // Compared as ordered lists, because the order of variants decides the order of the expanded
  // strings.
  EXPECT_EQ(row_variants(U"し"), (std::vector<std::string>{"si", "shi", "ci"}));
  EXPECT_EQ(row_variants(U"ん"), (std::vector<std::string>{"n", "nn", "m"}));
  EXPECT_EQ(row_variants(U"っ"), (std::vector<std::string>{"xtu", "ltu", "ttu"}));
}

// "K:きゃ" for a kana unit, "A: " for ASCII, "P:・" for punctuation passed through.
std::string describe(const std::vector<RomajiUnit>& units) {
  std::string out;
  for (const RomajiUnit& u : units) {
    if (!out.empty()) out += '|';
    // A unit that is neither kana nor ASCII is printed as punctuation, so the marker shows how the
    // cutter classified a character and not just its text.
    out += u.kind == RomajiUnitKind::Kana ? "K:" : u.kind == RomajiUnitKind::Ascii ? "A:" : "P:";
    out += u.text();
  }
  return out;
}

// Cuts single texts and compares either the units or the error. The strict flag changes the result
// for punctuation: ・ passes in a typed text but is refused in a strict one, while white space and
// ASCII letters are accepted in both.
TEST(Romaji, Segment) {
  struct Case {
    std::string text;
    bool strict;
    std::string units;  // or the error text
  };
  // Katakana come out as hiragana, and a small ya, yu or yo joins the kana before it when the pair
  // forms a unit: しゃしん gives しゃ, し, ん, but a leading ゃ stays alone. Error indexes count
  // characters, not bytes: in きゃ漢 the bad character is at index 2 although six UTF-8 bytes precede
  // it. The different kinds of white space all become one plain space each.
  const Case cases[] = {
      {"", false, ""},
      {"キャ", false, "K:きゃ"},
      {"きャ", true, "K:きゃ"},
      {"キー", false, "K:き|K:ー"},
      {"ヴ", false, "K:ゔ"},
      {"ヰ", false, "K:ゐ"},  // no row, but a unit
      {"ゃき", false, "K:ゃ|K:き"},
      {"しゃしん", true, "K:しゃ|K:し|K:ん"},
      {"ヵヶ", false, "K:ゕ|K:ゖ"},
      {"ヷ", false, "unsupported character 'ヷ' at char index 0"},
      {"きゃ漢", false, "unsupported character '漢' at char index 2"},
      {"か\u3099", false, "unsupported character '\\u{3099}' at char index 1"},
      {"ゝ", false, "unsupported character 'ゝ' at char index 0"},
      {"ｶ", false, "unsupported character 'ｶ' at char index 0"},
      {"\xf0\x9f\x98\x80", false, "unsupported character '\xf0\x9f\x98\x80' at char index 0"},
      {"Ab1", true, "A:A|A:b|A:1"},
      {"\t\n\v\f\r ", false, "A: |A: |A: |A: |A: |A: "},
      {std::string("\x01\x1f\x7f", 3), false, "A:\x01|A:\x1f|A:\x7f"},
      {"\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000", true, "A: |A: |A: |A: |A: |A: |A: |A: |A: |A: "},
      {"\u200b", false, "unsupported character '\\u{200b}' at char index 0"},  // not white space
      {"・、。「」！～", false, "P:・|P:、|P:。|P:「|P:」|P:！|P:～"},
      {"か・", true, "unsupported character '・' at char index 1"},
      {"か、", true, "unsupported character '、' at char index 1"},
      {"\u00b7\u2010\u2015\u2018\u201f\u2026\u3008\u3011\u3014\u301f\u3030\uff01\uff0f\uff1a\uff20\uff3b\uff40\uff5b"
       "\uff65",
       false, "P:·|P:‐|P:―|P:‘|P:‟|P:…|P:〈|P:】|P:〔|P:〟|P:〰|P:！|P:／|P:：|P:＠|P:［|P:｀|P:｛|P:･"},
      {"\u2016", false, "unsupported character '‖' at char index 0"},
      {"\u3012", false, "unsupported character '〒' at char index 0"},
      {"\uff10", false, "unsupported character '０' at char index 0"},  // full-width digits are not typed
      {"kゃ", true, "A:k|K:ゃ"},
  };
  for (const Case& c : cases) {
    const auto units = segment(c.text, c.strict);
    // Success and failure share one expected text, so a case that should fail but succeeds shows
    // its units in the message.
    EXPECT_EQ(units.ok() ? describe(*units) : display(units.error()), c.units) << c.text << " strict " << c.strict;
  }
}

// The bad character comes third, after two kana that cut well, so a cutter that appends as it goes
// must take those two back. Callers build one unit list from several segments and rely on this.
TEST(Romaji, FailedSegmentLeavesTheUnitsAsTheyWere) {
  std::vector<RomajiUnit> units = {RomajiUnit::ascii('x')};
  ASSERT_FALSE(append_segment("かき漢", false, units).ok());
  EXPECT_EQ(units, (std::vector<RomajiUnit>{RomajiUnit::ascii('x')}));
  ASSERT_TRUE(append_segment("か", false, units).ok());
  // The list stays usable after the failure, and new units go behind the old ones.
  EXPECT_EQ(describe(units), "A:x|K:か");
}

// ASCII and punctuation spell as themselves with their case kept, while kana take their variants
// from the table. The pair of code points for ち and ゃ must reach the joint row for ちゃ. The
// prolonged mark gives a bare hyphen here; its vowel choices appear only during expansion, when
// the preceding string is known.
TEST(Romaji, VariantsForUnit) {
  EXPECT_EQ(*variants_for_unit(RomajiUnit::ascii(' ')), (std::vector<std::string>{" "}));
  EXPECT_EQ(*variants_for_unit(RomajiUnit::ascii('A')), (std::vector<std::string>{"A"}));
  EXPECT_EQ(*variants_for_unit(RomajiUnit::passthrough(0x30FB)), (std::vector<std::string>{"・"}));
  EXPECT_EQ(*variants_for_unit(RomajiUnit::kana(0x3061, 0x3083)), row_variants(U"ちゃ"));
  EXPECT_EQ(*variants_for_unit(RomajiUnit::kana(0x30FC)), (std::vector<std::string>{"-"}));
  const auto missing = variants_for_unit(RomajiUnit::kana(0x3090));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(display(missing.error()), "missing romaji variant for kana unit \"ゐ\"");
}

// Three entry points have to agree on which units can be spelled: the validator, the step builder
// and the yes-or-no check on raw text. Having a unit is not enough, since ゐ is cut without error
// but has no variants.
TEST(Romaji, ValidateUnitsAndDirectPaths) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"", ""},
      {"しゃしん ka-", ""},
      {"ー", ""},
      {"kゃ", ""},
      {"aゃ", ""},  // no combination; ゃ has its own row
      {"・", ""},
      {"ゐ", "missing romaji variant for kana unit \"ゐ\""},
      {"かゑ", "missing romaji variant for kana unit \"ゑ\""},
      {"っゐ", "missing romaji variant for kana unit \"ゐ\""},  // reported for the unit after the small tsu
      {"ゎっ", "missing romaji variant for kana unit \"ゎ\""},
      {"kゐ", "missing romaji variant for kana unit \"ゐ\""},
  };
  for (const Case& c : cases) {
    const auto units = segment(c.text, false);
    ASSERT_TRUE(units.ok()) << c.text;
    const auto valid = validate_romaji_units(*units);
    EXPECT_EQ(valid.ok() ? "" : display(valid.error()), c.error) << c.text;
    // Building steps must fail with the same error as the validator, also for っゐ, where the small
    // tsu needs the next unit's variants.
    const auto steps = romaji_steps_from_units(*units);
    EXPECT_EQ(steps.ok() ? "" : display(steps.error()), c.error) << c.text;
    EXPECT_EQ(can_build_direct_romaji_path(c.text), c.error.empty()) << c.text;
  }
  // This one fails already at cutting, before any variant is looked up, and the check turns that
  // error into a plain false.
  EXPECT_FALSE(can_build_direct_romaji_path("漢"));
  // Accepted because this check cuts the text as typed, letting punctuation through.
  EXPECT_TRUE(can_build_direct_romaji_path("、"));
}

// One line per step: its alternatives joined by commas, "<long>" for the prolonged mark.
std::vector<std::string> describe(const RomajiSteps& steps) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const RomajiStep step = steps[i];
    // A prolonged mark has no fixed alternatives: they depend on the last vowel of each string
    // built so far. A marker stands in the output instead.
    if (step.kind() == RomajiStepKind::LongVowel) {
      out.push_back("<long>");
      continue;
    }
    std::string line;
    for (std::size_t k = 0; k < step.size(); ++k) {
      if (k > 0) line += ',';
      // Encodes each symbol as UTF-8, since a step can hold punctuation such as ・ beside the Latin
      // letters.
      for (Symbol c : step[k]) append_utf8(c, line);
    }
    out.push_back(line);
  }
  return out;
}

// Shows how neighbouring units influence each other before expansion, mainly after a small tsu and
// when a typed consonant meets a small ya, yu or yo.
TEST(Romaji, Steps) {
  struct Case {
    std::string text;
    std::vector<std::string> steps;
  };
  // A small tsu keeps its own three spellings and adds the first character of each variant of the
  // next unit, without repeats, vowels or "n". For っし the variants si, shi, ci offer s, s, c, so
  // the step is xtu, ltu, ttu, s, c, and the next step still spells し whole: s then si gives ssi.
  // A typed consonant merges with a following small ya, so kゃ is one step; uppercase A is a vowel
  // and 1 is no letter, so those stay separate.
  const Case cases[] = {
      {"", {}},
      {"っか", {"xtu,ltu,ttu,k", "ka"}},
      {"っち", {"xtu,ltu,ttu,t,c", "ti,chi"}},
      {"っし", {"xtu,ltu,ttu,s,c", "si,shi,ci"}},  // the second "s" is dropped
      {"っを", {"xtu,ltu,ttu,w", "wo,o"}},         // a vowel adds nothing
      {"っん", {"xtu,ltu,ttu,m", "n,nn,m"}},       // "n" is dropped, "m" kept
      {"っー", {"xtu,ltu,ttu", "<long>"}},
      {"っっ", {"xtu,ltu,ttu,x,l,t", "xtu,ltu,ttu"}},
      {"っA", {"xtu,ltu,ttu,A", "A"}},
      {"っa", {"xtu,ltu,ttu", "a"}},
      {"っ1", {"xtu,ltu,ttu,1", "1"}},
      {"っy", {"xtu,ltu,ttu,y", "y"}},
      {"っ ", {"xtu,ltu,ttu, ", " "}},
      {"っ・", {"xtu,ltu,ttu,・", "・"}},
      {"っkゃ", {"xtu,ltu,ttu,k", "kya,kxya,klya"}},
      {"kゃ", {"kya,kxya,klya"}},
      {"Zゅ", {"Zyu,Zxyu,Zlyu"}},
      {"sょ", {"syo,sxyo,slyo"}},
      {"Aゃ", {"A", "xya,lya"}},
      {"1ゃ", {"1", "xya,lya"}},
      {"kぁ", {"k", "xa,la"}},  // only ya, yu and yo combine
      {"ーかー", {"<long>", "ka", "<long>"}},
      {"じゃ", {"zya,ja,jya"}},
  };
  for (const Case& c : cases) {
    const auto units = segment(c.text, false);
    ASSERT_TRUE(units.ok()) << c.text;
    const auto steps = romaji_steps_from_units(*units);
    ASSERT_TRUE(steps.ok()) << c.text;
    EXPECT_EQ(describe(*steps), c.steps) << c.text;
  }
}

// Covers the two helpers behind the prolonged mark: one tracks the last vowel of a growing string,
// the other lists what the mark may become after that vowel.
TEST(Romaji, LastVowelAndLongVowelAlternatives) {
  // The second argument is the vowel known before this piece, and it is the answer when the piece
  // holds no lowercase vowel.
  const auto after = [](std::string_view s, LastVowel before) {
    const std::vector<Symbol> symbols(s.begin(), s.end());
    return last_vowel_after(symbols, before);
  };
  EXPECT_EQ(after("n", LastVowel::A), LastVowel::A);
  EXPECT_EQ(after("chi", LastVowel::None), LastVowel::I);
  EXPECT_EQ(after("kyo", LastVowel::E), LastVowel::O);
  EXPECT_EQ(after("A", LastVowel::U), LastVowel::U);  // uppercase is no vowel
  EXPECT_EQ(after("-", LastVowel::E), LastVowel::E);
  EXPECT_EQ(after("", LastVowel::O), LastVowel::O);
  // Joins the alternatives into one string so that their order is checked too. The hyphen comes
  // last, and E and O each offer two vowels before it.
  const auto spelled = [](LastVowel v) {
    const auto alternatives = long_vowel_alternatives(v);
    return std::string(alternatives.begin(), alternatives.end());
  };
  EXPECT_EQ(spelled(LastVowel::None), "-");
  EXPECT_EQ(spelled(LastVowel::A), "a-");
  EXPECT_EQ(spelled(LastVowel::I), "i-");
  EXPECT_EQ(spelled(LastVowel::U), "u-");
  EXPECT_EQ(spelled(LastVowel::E), "ei-");
  EXPECT_EQ(spelled(LastVowel::O), "ou-");
}

// Checks the mark inside full expansions, where each string carries its own last vowel.
TEST(Romaji, LongVowelAfterEveryKindOfCharacter) {
  struct Case {
    std::string text;
    std::vector<std::string> strings;
  };
  // In おーー the first mark turns o into oo, ou and o-. The second then sees a different vowel in
  // each: oo gives ooo, oou, oo-; ou now ends in u and gives only ouu, ou-; o- still counts o and
  // gives o-o, o-u, o--. That makes 3 + 2 + 3 = 8 strings, in this order.
  const Case cases[] = {
      {"Aー", {"A-"}},
      {"kaー", {"kaa", "ka-"}},
      {"1ー", {"1-"}},
      {"ka1ー", {"ka1a", "ka1-"}},  // the vowel before the digit counts
      {"きゃー", {"kyaa", "kya-"}},
      {"ーー", {"--"}},
      {"おーー", {"ooo", "oou", "oo-", "ouu", "ou-", "o-o", "o-u", "o--"}},
  };
  for (const Case& c : cases) {
    const auto strings = romaji_paths_with_limits(c.text, RomajiLimits{});
    ASSERT_TRUE(strings.ok()) << c.text;
    EXPECT_EQ(*strings, c.strings) << c.text;
  }
}

// Fixes which bound is reported when several are crossed, and the exact number reported with it.
// Reaching a bound is allowed; only going past it fails.
TEST(Romaji, ExpansionStopsAtTheFirstBoundCrossed) {
  struct Case {
    std::string text;
    // Given as input characters, then strings, then total characters in the strings of one step.
    RomajiLimits limits;
    std::string error;  // empty: accepted
  };
  // Empty text passes even with zero bounds, since it has no step that could cross one. For しし
  // with 9 strings and 7 characters, the first step fits exactly (si, shi, ci hold 2 + 3 + 2 = 7);
  // in the second, sisi makes 4 and sishi brings the sum to 9, which is the number reported.
  const Case cases[] = {
      {"", {0, 0, 0}, ""},
      {"か", {1, 1, 2}, ""},
      {"かか", {1, 1, 100}, "romaji expansion exceeded input characters limit: 2 > 1"},
      {"漢", {0, 100, 100}, "romaji expansion exceeded input characters limit: 1 > 0"},  // counted before segment
      {"しし", {2, 9, 100}, ""},
      {"しし", {2, 8, 100}, "romaji expansion exceeded expanded romaji paths limit: 9 > 8"},
      {"か", {1, 1, 1}, "romaji expansion exceeded expanded romaji symbols limit: 2 > 1"},
      // The sum of a step counts each new string whole: kaa 3, then ka- 3 more.
      {"かー", {2, 2, 5}, "romaji expansion exceeded expanded romaji symbols limit: 6 > 5"},
      {"かー", {2, 2, 6}, ""},
      {"けー", {2, 2, 100}, "romaji expansion exceeded expanded romaji paths limit: 3 > 2"},
      // A long-vowel step checks the count before the sum.
      {"けー", {2, 1, 4}, "romaji expansion exceeded expanded romaji paths limit: 2 > 1"},
      // A variants step checks the count before building anything, then the sum per string.
      {"しし", {2, 8, 7}, "romaji expansion exceeded expanded romaji paths limit: 9 > 8"},
      {"しし", {2, 9, 7}, "romaji expansion exceeded expanded romaji symbols limit: 9 > 7"},
      {"かし", {2, 2, 1000}, "romaji expansion exceeded expanded romaji paths limit: 3 > 2"},
  };
  for (const Case& c : cases) {
    const auto strings = romaji_paths_with_limits(c.text, c.limits);
    EXPECT_EQ(strings.ok() ? "" : display(strings.error()), c.error) << c.text;
  }
  // The 42 below is 3 × 7 for the first し, repeated before each of three endings, plus 3 × 7 for
  // the second. Adding the first step's 7 as well would give 49 and fail the first call.
  const auto units = segment("しし", false);
  // The second step's strings hold 42 characters in all; the sum restarts at each step.
  const auto direct = romaji_paths_from_units(*units, 9, 42);
  ASSERT_TRUE(direct.ok());
  EXPECT_EQ(direct->size(), 9u);
  // One less is enough to fail: the last string, cici, takes the sum from 38 to 42.
  const auto over = romaji_paths_from_units(*units, 9, 41);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(display(over.error()), "romaji expansion exceeded expanded romaji symbols limit: 42 > 41");
}

// Expands readings made of several segments, several paths at a time, and then compares that list
// form with the speller on each path alone.
TEST(Romaji, SegmentedReadings) {
  const auto path = [](std::vector<DictionaryReadingSegment> segments) {
    DictionaryReadingPath p{std::move(segments), {}};
    // The full reading is the segments' readings joined in order, so the two cannot disagree in
    // these cases.
    for (const auto& s : p.segments) p.reading += s.reading;
    return p;
  };
  // Dictionary readings are cut strictly; direct segments let punctuation through.
  {
    const std::vector<DictionaryReadingPath> paths = {
        path({{"日", "に", false}, {"ka", "ka", true}}),
        path({{"・", "・", true}, {"ほ", "ほ", false}}),
        path({}),
    };
    // Results of the paths follow one another in path order. A path without segments is valid and
    // contributes one empty string.
    const auto strings = romaji_paths_from_segmented_readings(paths);
    ASSERT_TRUE(strings.ok());
    EXPECT_EQ(*strings, (std::vector<std::string>{"nika", "・ho", ""}));
  }
  {
    // The same ・ that passes in a direct segment above is an error here, because this segment is
    // marked as a dictionary reading.
    const std::vector<DictionaryReadingPath> paths = {path({{"x", "か・", false}})};
    const auto strings = romaji_paths_from_segmented_readings(paths);
    ASSERT_FALSE(strings.ok());
    EXPECT_EQ(display(strings.error()), "unsupported character '・' at char index 1");
  }
  {
    // No paths at all is an error, unlike one path that is empty.
    const auto strings = romaji_paths_from_segmented_readings(std::vector<DictionaryReadingPath>{});
    ASSERT_FALSE(strings.ok());
    EXPECT_EQ(display(strings.error()), "at least one reading is required");
  }
  struct LimitCase {
    std::vector<DictionaryReadingPath> paths;
    std::string error;
  };
  const std::string a600(600, 'a');
  // Together with the 600 characters above this makes 1024, exactly the input bound.
  const std::string a424(424, 'a');
  // Spells 3^10 = 59049 strings, within the bound of 65536 alone but not twice.
  const std::string ten_n = "んんんんんんんんんん";
  const std::string nine_shi =
      "しししししししし"
      "し";
  // Nine し spell 3^9 strings of 9 × 3^8 × 7 characters in all.
  const std::uint64_t nine_shi_chars = 9 * 6561 * 7;
  // The string and character bounds run over all paths together. Two paths of ten ん give 2 × 59049
  // = 118098 strings. Three paths of nine し give 3 × 19683 = 59049 strings, which fit, but 3 ×
  // 413343 = 1240029 characters, which do not; two of them would still fit with 826686. Input is
  // checked before a segment is cut, so the 漢 after 1200 letters is never reached and the count of
  // 1201 is reported.
  const LimitCase cases[] = {
      {{path({{"", a600, true}, {"", a424, true}})}, ""},
      {{path({{"", a600, true}, {"", a600 + "漢", true}})},
       "romaji expansion exceeded input characters limit: 1201 > 1024"},
      // Each segment is cut before the next one is counted.
      {{path({{"", "漢", false}, {"", a600 + a600, true}})}, "unsupported character '漢' at char index 0"},
      {{path({{"", a600, true}}), path({{"", a600, true}})}, ""},  // the input bound is per path
      {{path({{"", ten_n, false}}), path({{"", ten_n, false}})},
       "romaji expansion exceeded expanded romaji paths limit: 118098 > 65536"},
      {{path({{"", nine_shi, false}}), path({{"", nine_shi, false}}), path({{"", nine_shi, false}})},
       "romaji expansion exceeded expanded romaji symbols limit: " + std::to_string(3 * nine_shi_chars) + " > 1048576"},
      {{path({{"", ten_n + "ん", false}})}, "romaji expansion exceeded expanded romaji paths limit: 177147 > 65536"},
  };
  for (const LimitCase& c : cases) {
    const auto strings = romaji_paths_from_segmented_readings(c.paths);
    EXPECT_EQ(strings.ok() ? "" : display(strings.error()), c.error) << c.error;
  }
  // One path alone: the speller's visits give the list form's strings, or its error.
  std::vector<DictionaryReadingPath> singles = {path({}), path({{"x", "か・", false}}), path({{"・", "・", true}})};
  // Takes the paths of the limit cases apart. Some that fail only in company, such as ten ん,
  // succeed alone, so both outcomes get compared.
  for (const LimitCase& c : cases) singles.insert(singles.end(), c.paths.begin(), c.paths.end());
  RomajiPathSpeller speller;
  for (const DictionaryReadingPath& p : singles) {
    const auto listed = romaji_paths_from_segmented_readings(std::span(&p, 1));
    std::vector<std::string> visited;
    const auto spell = [&]() -> Result<Unit, JaLatticeError> {
      // One speller serves all paths, including those after a failed one, so the segments of the
      // previous path must be dropped first.
      speller.clear();
      for (const DictionaryReadingSegment& segment : p.segments) {
        // Stops at the first segment that cannot be added and returns its error without spelling
        // anything, as the list form does.
        if (auto cut = speller.append(segment.reading, segment.direct); !cut) return cut;
      }
      return speller.spell([&](std::string_view s, std::uint64_t) { visited.emplace_back(s); });
    };
    const auto done = spell();
    // Asserted first because the branch below reads either the strings or the error, and both
    // sides must have the same one.
    ASSERT_EQ(done.ok(), listed.ok());
    if (listed.ok()) {
      // Order counts as well: the visits must come in the order of the list.
      EXPECT_EQ(visited, *listed);
    } else {
      EXPECT_EQ(done.error(), listed.error());
    }
  }
}

// Pins the exact wording of each error, which the tests above compare as text. A single quote is
// escaped because the character is shown between single quotes, while a double quote is not; a
// combining mark is shown by its code point. The largest 64-bit values check that numbers are
// printed unsigned and in full.
TEST(JaLatticeError, DisplayTexts) {
  const std::pair<JaLatticeError, std::string> cases[] = {
      {JaLatticeError::unsupported_character(0x6F22, 3), "unsupported character '漢' at char index 3"},
      {JaLatticeError::unsupported_character('\'', 0), "unsupported character '\\'' at char index 0"},
      {JaLatticeError::unsupported_character('"', 0), "unsupported character '\"' at char index 0"},
      {JaLatticeError::unsupported_character(0x3099, 18446744073709551615ull),
       "unsupported character '\\u{3099}' at char index 18446744073709551615"},
      {JaLatticeError::missing_variant("ゐ"), "missing romaji variant for kana unit \"ゐ\""},
      {JaLatticeError::no_readings(), "at least one reading is required"},
      {JaLatticeError::lattice_failed(LatticeError{LatticeErrorKind::InvalidNode, 5, 3}), "node 5 is outside 0..3"},
      {JaLatticeError::payload("UniDic artifact max_paths length/count 20000 exceeds limit 16384"),
       "UniDic artifact max_paths length/count 20000 exceeds limit 16384"},
      {JaLatticeError::limit_exceeded(RomajiLimitKind::InputCharacters, 1025, 1024),
       "romaji expansion exceeded input characters limit: 1025 > 1024"},
      {JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, 18446744073709551615ull, 65536),
       "romaji expansion exceeded expanded romaji paths limit: 18446744073709551615 > 65536"},
      {JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiSymbols, 1048600, 1048576),
       "romaji expansion exceeded expanded romaji symbols limit: 1048600 > 1048576"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(display(error), text);
  // The numeric values are fixed too, so reordering these enumerators fails here.
  EXPECT_EQ(static_cast<int>(RomajiSegmentMode::Reading), 1);
  EXPECT_EQ(static_cast<int>(RomajiLimitKind::RomajiSymbols), 2);
}

}  // namespace
}  // namespace vokta
