// Japanese text to romaji lattices and reading strings: the table of text kinds (which
// source reads each, and what both forms give), the helpers of the two decision orders,
// and the similarity of two texts.
#include "ja/unidic_romaji_readings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ja/ja_lattice_error.h"
#include "tests/cpp/ja/unidic_test_index.h"
#include "tests/support/lattice_strings.h"

namespace vokta {
namespace {

const DictionaryOptions kDefaults{8, 1024, false, std::nullopt};

UnidicReadingIndex sample_index() {
  return unidic_index({
      {"日", {"ひ", "に"}},
      {"本", {"ほ"}},
      {"日本", {"にほ"}},
      {"OK", {"おけ", "おっけ"}},
      {"か", {"か"}},
      {"K", {"けー"}},
      {"かな", {"がな"}},
      {"ab", {"あぶ"}},
      {"ゐ", {"い"}},
      {"Z1", {"ゑ", "・", "か"}},
  });
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += piece;
  return out;
}

// The strings a lattice spells, or the error's text.
std::set<std::string> lattice_of(std::string_view text, const UnidicReadingIndex& index,
                                 const DictionaryOptions& o = kDefaults) {
  auto lattice = unidic_or_direct_lattice(text, index, o);
  if (!lattice) return {display(lattice.error())};
  const std::vector<std::string> strings = lattice_strings(*lattice);
  return {strings.begin(), strings.end()};
}

std::vector<std::string> paths_of(std::string_view text, const UnidicReadingIndex& index,
                                  const DictionaryOptions& o = kDefaults) {
  auto paths = unidic_or_direct_romaji_paths(text, index, o);
  if (!paths) return {display(paths.error())};
  return *paths;
}

TEST(UnidicRomajiReadings, ByKindOfText) {
  struct Row {
    const char* kind;
    std::string text;
    std::set<std::string> lattice;     // what the lattice spells, or its error's text
    std::vector<std::string> strings;  // the string list in its order, or the error's text
  };
  const std::string unsupported_kanji = "unsupported character '漢' at char index 0";
  const Row rows[] = {
      {"empty", "", {""}, {""}},
      // Read as typed, in expansion order with repeats; the surface かな is not looked up.
      {"kana", "んん", {"nn", "nnn", "nm", "nnnn", "nnm", "mn", "mnn", "mm"},
       {"nn", "nnn", "nm", "nnn", "nnnn", "nnm", "mn", "mnn", "mm"}},
      {"kana surface", "かな", {"kana"}, {"kana"}},
      {"kana and symbols", "か、 な", {"ka、 na"}, {"ka、 na"}},
      // The dictionary, its paths sorted; then with direct runs.
      {"kanji", "日本", {"hiho", "niho"}, {"hiho", "niho"}},
      {"kanji and kana", "日ぬ", {"hinu", "ninu"}, {"hinu", "ninu"}},
      {"kana without spellings", "ゐ", {"i"}, {"i"}},
      {"kanji uncovered", "漢", {unsupported_kanji}, {unsupported_kanji}},
      {"kanji partly uncovered", "日漢", {"unsupported character '日' at char index 0"},
       {"unsupported character '日' at char index 0"}},
      {"kana without spellings uncovered", "ゑ", {"missing romaji variant for kana unit \"ゑ\""},
       {"missing romaji variant for kana unit \"ゑ\""}},
      // Typed, and the whole text's readings; never the hybrid segmentations.
      {"ASCII", "OK", {"OK", "oke", "okke", "oltuke", "ottuke", "oxtuke"},
       {"OK", "oke", "okke", "oltuke", "ottuke", "oxtuke"}},
      {"ASCII with a surface run", "ab cd", {"ab cd"}, {"ab cd"}},
      // Readings without spellings or with punctuation, cut strictly, are passed over.
      {"ASCII whose readings partly read", "Z1", {"Z1", "ka"}, {"Z1", "ka"}},
      // Typed, and the hybrid segmentations when an ASCII run is a surface.
      {"ASCII and kana", "かOK", {"kaOK", "kaoke", "kaokke", "kaoltuke", "kaottuke", "kaoxtuke"},
       {"kaOK", "kaoke", "kaokke", "kaoltuke", "kaottuke", "kaoxtuke"}},
      {"kana and one trailing letter", "かK", {"kaK"}, {"kaK"}},
      {"kana and a leading run", "abか", {"abka", "abuka"}, {"abka", "abuka"}},
      // Not typed: the dictionary, as for kanji.
      {"ASCII and kanji", "日K", {"hike-", "hikee", "hikei", "nike-", "nikee", "nikei"},
       {"hike-", "hikee", "hikei", "nike-", "nikee", "nikei"}},
      {"ASCII and kanji uncovered", "漢K", {unsupported_kanji}, {unsupported_kanji}},
  };
  const UnidicReadingIndex index = sample_index();
  for (const Row& row : rows) {
    EXPECT_EQ(lattice_of(row.text, index), row.lattice) << row.kind;
    EXPECT_EQ(paths_of(row.text, index), row.strings) << row.kind;
  }
}

TEST(UnidicRomajiReadings, EmptyTextIsTheOneNodeLattice) {
  auto lattice = unidic_or_direct_lattice("", sample_index(), kDefaults);
  ASSERT_TRUE(lattice.ok());
  EXPECT_EQ(lattice->node_count(), 1u);
  EXPECT_TRUE(lattice->arcs().empty());
}

// The string form has the romaji bounds; the lattice form has none.
TEST(UnidicRomajiReadings, ExpansionBoundsApplyToStringsOnly) {
  const UnidicReadingIndex index = sample_index();
  const std::string eleven_n = repeat("ん", 11);
  EXPECT_EQ(paths_of(eleven_n, index),
            std::vector<std::string>{"romaji expansion exceeded expanded romaji paths limit: 177147 > 65536"});
  auto lattice = unidic_or_direct_lattice(eleven_n, index, kDefaults);
  ASSERT_TRUE(lattice.ok());
  EXPECT_EQ(lattice_strings(*lattice).size(), 177147u);
  const std::string long_kana = repeat("か", 1025);
  EXPECT_EQ(paths_of(long_kana, index),
            std::vector<std::string>{"romaji expansion exceeded input characters limit: 1025 > 1024"});
  EXPECT_EQ(lattice_of(long_kana, index), std::set<std::string>{repeat("ka", 1025)});
  // A whole-text reading over the bounds is the error too.
  const UnidicReadingIndex wide = unidic_index({{"x", {repeat("ん", 11)}}});
  EXPECT_EQ(paths_of("x", wide),
            std::vector<std::string>{"romaji expansion exceeded expanded romaji paths limit: 177147 > 65536"});
}

TEST(UnidicRomajiReadings, OptionLimits) {
  const UnidicReadingIndex index = sample_index();
  struct Case {
    DictionaryOptions options;
    const char* error;  // or nullptr
  };
  const Case cases[] = {
      {{256, 16384, true, 256}, nullptr},
      {{8, 16385, false, std::nullopt}, "UniDic artifact max_paths length/count 16385 exceeds limit 16384"},
      {{257, 16385, false, 257}, "UniDic artifact max_span_chars length/count 257 exceeds limit 256"},
      {{8, 1024, false, 257}, "UniDic artifact max_readings_per_segment length/count 257 exceeds limit 256"},
  };
  for (const Case& c : cases) {
    auto valid = validate_dictionary_options(c.options);
    if (c.error == nullptr) {
      ASSERT_TRUE(valid.ok());
      EXPECT_EQ(*valid, c.options);
      continue;
    }
    ASSERT_FALSE(valid.ok());
    EXPECT_EQ(valid.error(), JaLatticeError::payload(c.error));
    // Checked before the text is looked at, also for the empty text.
    EXPECT_EQ(lattice_of("", index, c.options), std::set<std::string>{c.error});
    EXPECT_EQ(paths_of("", index, c.options), std::vector<std::string>{c.error});
    auto similarity = normalized_similarity_with_unidic_index("", "", index, c.options);
    ASSERT_FALSE(similarity.ok());
    EXPECT_EQ(display(similarity.error()), c.error);
  }
}

TEST(UnidicRomajiReadings, MaxReadingsPerSegmentCutsTheWholeTextReadings) {
  const UnidicReadingIndex index = sample_index();
  const DictionaryOptions first_only{8, 1024, false, 1};
  EXPECT_EQ(paths_of("OK", index, first_only), (std::vector<std::string>{"OK", "oke"}));
  EXPECT_EQ(lattice_of("OK", index, first_only), (std::set<std::string>{"OK", "oke"}));
  EXPECT_EQ(paths_of("OK", index, {8, 1024, false, 0}), std::vector<std::string>{"OK"});
}

TEST(UnidicRomajiReadings, HybridOnlyForMixedTextWithASurfaceRun) {
  const UnidicReadingIndex index = unidic_index({{"ab", {"あ"}}, {"a", {"あ"}}, {"K", {"け"}}, {"cd", {"し"}}});
  struct Case {
    std::string text;
    bool hybrid;
  };
  const Case cases[] = {
      {"かな", false},    // no ASCII letter or digit
      {"ab", false},      // all ASCII
      {"ab cd", false},   // all ASCII
      {"abか", true},     // a run followed by another character
      {"かa", false},     // one trailing letter is never looked up
      {"aか", true},      // ... but one leading letter is
      {"かcd", true},     // a longer trailing run is
      {"xyかcd", true},   // the first run is no surface, the last is
      {"xyかzw", false},  // no run is a surface
      {"ＡＢか", false},  // full-width letters are no ASCII
  };
  for (const Case& c : cases) {
    auto hybrid = should_try_hybrid_for_direct_ascii(c.text, index);
    ASSERT_TRUE(hybrid.ok());
    EXPECT_EQ(*hybrid, c.hybrid) << c.text;
  }
  EXPECT_TRUE(*has_dictionary_reading(index, "ab"));
  EXPECT_TRUE(*has_dictionary_reading(index, "ａｂ"));  // the folded retry
  EXPECT_FALSE(*has_dictionary_reading(index, "abc"));
  EXPECT_FALSE(*has_dictionary_reading(index, ""));
}

DictionaryReadingPath one_segment(const std::string& surface, const std::string& reading, bool direct = false) {
  return {{{surface, reading, direct}}, reading};
}

TEST(UnidicRomajiReadings, LatticeInputsOfPaths) {
  const DictionaryReadingPath mixed{{{"日", "に", false}, {"ab", "ab", true}}, "にab"};
  EXPECT_EQ(dictionary_lattice_input(mixed),
            (RomajiSegmentedInput{{"に", RomajiSegmentMode::Reading}, {"ab", RomajiSegmentMode::Direct}}));
  std::vector<RomajiSegmentedInput> inputs;
  const std::vector<std::string_view> readings = {"あ", "い", "う"};
  extend_exact_dictionary_lattice_inputs(inputs, readings, {8, 1024, false, 2});
  EXPECT_EQ(inputs, (std::vector<RomajiSegmentedInput>{{{"あ", RomajiSegmentMode::Reading}},
                                                       {{"い", RomajiSegmentMode::Reading}}}));
  extend_exact_dictionary_lattice_inputs(inputs, readings, {8, 1024, false, 0});
  EXPECT_EQ(inputs.size(), 2u);
  extend_exact_dictionary_lattice_inputs(inputs, readings, kDefaults);
  EXPECT_EQ(inputs.size(), 5u);

  EXPECT_FALSE(lattice_from_dictionary_reading_paths({})->has_value());
  // A reading cut strictly refuses punctuation; read as typed it passes through.
  const std::vector<DictionaryReadingPath> punctuation = {one_segment("・", "・")};
  EXPECT_FALSE(lattice_from_dictionary_reading_paths(punctuation)->has_value());
  const std::vector<DictionaryReadingPath> typed = {one_segment("・", "・", true), one_segment("日", "に")};
  EXPECT_EQ(lattice_strings(**lattice_from_dictionary_reading_paths(typed)), (std::vector<std::string>{"ni", "・"}));
}

TEST(UnidicRomajiReadings, SupportedPathsJoinTheSetEachUnderItsOwnBounds) {
  const DictionaryReadingPath ten_n = one_segment("x", repeat("ん", 10));  // 59,049 strings, 12,836 distinct
  const std::vector<DictionaryReadingPath> paths = {one_segment("a", "ゐ"), one_segment("b", "か"), ten_n, ten_n,
                                                    one_segment("c", "か")};
  RomajiSpellings set;
  ASSERT_TRUE(extend_supported_dictionary_paths(set, paths).ok());
  EXPECT_EQ(set.size(), 12836u + 1);
  const std::vector<std::string> strings = set.sorted();
  EXPECT_TRUE(std::is_sorted(strings.begin(), strings.end()));
  EXPECT_EQ(strings.front(), "ka");

  RomajiSpellings failing;
  auto added = extend_supported_dictionary_paths(failing, std::vector{one_segment("x", repeat("ん", 11))});
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(display(added.error()), "romaji expansion exceeded expanded romaji paths limit: 177147 > 65536");
}

TEST(UnidicRomajiReadings, Similarity) {
  const UnidicReadingIndex index = sample_index();
  struct Case {
    std::string left, right;
    double similarity;
  };
  const Case cases[] = {
      {"かな", "かな", 1.0}, {"日本", "にほ", 1.0}, {"かな", "かに", 0.75},
      {"", "", 1.0},         {"OK", "ok", 2.0 / 3},
  };
  for (const Case& c : cases) {
    auto s = normalized_similarity_with_unidic_index(c.left, c.right, index, kDefaults);
    ASSERT_TRUE(s.ok()) << display(s.error());
    EXPECT_DOUBLE_EQ(*s, c.similarity) << c.left << " / " << c.right;
  }
  // The left text's failure is the one reported.
  auto both = normalized_similarity_with_unidic_index("漢", "ゑ", index, kDefaults);
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(display(both.error()), "unsupported character '漢' at char index 0");
  auto right = normalized_similarity_with_unidic_index("かな", "ゑ", index, kDefaults);
  ASSERT_FALSE(right.ok());
  EXPECT_EQ(display(right.error()), "missing romaji variant for kana unit \"ゑ\"");
}

}  // namespace
}  // namespace vokta
