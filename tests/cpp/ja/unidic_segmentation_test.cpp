// The Japanese reading-path search: checked against the plain search on random small
// dictionaries, its direct runs against their literal definition, its edge cases, and
// the romaji lattice of its readings.
#include "ja/unidic_segmentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "ja/direct_romaji_spans.h"
#include "ja/romaji.h"
#include "ja/romaji_lattice_builder.h"
#include "tests/cpp/ja/unidic_test_index.h"
#include "tests/support/lattice_strings.h"
#include "tests/support/reading_search_reference.h"
#include "tests/support/romaji_search_reference.h"

namespace vokta {
namespace {

UnidicReadingIndex index_of(const ReferenceDictionary& dict) {
  UnidicEntries entries;
  for (const auto& [surface, readings] : dict) entries.push_back({surface, readings});
  return unidic_index(std::move(entries));
}

TEST(DirectFallbackEnds, MatchLiteralFormOnRandomTexts) {
  // Kana, small kana and the small tsu, kana without spellings, ASCII, white space,
  // typed punctuation and unsupported characters.
  const std::vector<std::string> pieces = {
      "か", "き", "し", "ん", "あ", "ゃ", "ゅ", "ょ", "ぁ", "っ", "ッ", "ゐ", "ヰ", "ゑ", "ー", "キ", "ャ",
      "k", "a", "K", " ", "1", "\u3000", "・", "、", "日", "ゝ", "\U0001F600"};
  std::mt19937 rng(5);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t len = rng() % 9; len > 0; --len) text += pieces[rng() % pieces.size()];
    const std::vector<Symbol> chars = to_symbols(text);
    const std::vector<std::size_t> ends = direct_fallback_ends(chars);
    const std::vector<std::size_t> b = char_boundaries(text);
    ASSERT_EQ(ends.size(), chars.size() + 1);
    for (std::size_t i = 0; i < chars.size(); ++i) {
      ASSERT_EQ(ends[i], direct_fallback_end(text, b, i, chars.size()).value_or(i))
          << "text '" << text << "' position " << i;
    }
  }
}

TEST(DirectFallbackEnds, StopAtTheFirstFailingPrefix) {
  struct Case {
    std::string text;
    std::vector<std::size_t> ends;  // one per position
  };
  const Case cases[] = {
      {"かな", {2, 2}},
      {"か日な", {1, 1, 3}},
      {"かゐな", {1, 1, 3}},  // ゐ has no spellings
      {"っゐ", {1, 1}},       // the small tsu passes alone
      {"キャ", {2, 2}},       // one unit once whole
      {"kゃ・", {3, 3, 3}},   // a consonant joins a small ya; punctuation passes typed
      {"ab\u3000c", {4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> ends = direct_fallback_ends(to_symbols(c.text));
    ends.pop_back();
    EXPECT_EQ(ends, c.ends) << c.text;
  }
}

// The search with the index's lookups and the direct runs against the plain search,
// paths and segments alike, for both allow_direct values and longest_match_only; its
// readings alone, and the romaji lattice of the readings found without direct spans.
TEST(UnidicSegmentation, MatchesPlainSearchOnRandomDictionaries) {
  const std::vector<std::string> chars = {"日", "本", "か", "な", "ゃ", "ー", "ゐ", "A", "Ａ", "k", "・"};
  const std::vector<std::string> syllables = {"に", "ほん", "か", "きゃ", "A", "ー", "・", "ゐ"};
  std::mt19937 rng(17);
  int with_direct = 0, with_lattice = 0;  // so that the rounds are seen to reach both
  for (int round = 0; round < 6000; ++round) {
    const RandomSearchCase c = random_search_case(rng, chars, syllables);
    const UnidicReadingIndex index = index_of(c.dict);
    const ReferenceLookup lookup = folded_lookup(c.dict);
    const auto reference =
        reference_path_search(c.text, c.options, lookup, c.allow_direct ? &kLiteralDirectSpan : nullptr,
                              LongestMatchRule::WithoutDirectSpans);
    auto paths = reading_paths_with_stats_inner(index, c.text, c.options, c.allow_direct);
    ASSERT_TRUE(paths.ok());
    ASSERT_EQ(as_reference(*paths), reference) << "round " << round << " text '" << c.text << "'";
    auto keys = reading_sequences_with_stats_inner(index, c.text, c.options, c.allow_direct);
    ASSERT_TRUE(keys.ok());
    ASSERT_EQ(keys->size(), paths->size());
    for (std::size_t k = 0; k < keys->size(); ++k) ASSERT_EQ((*keys)[k], (*paths)[k].reading);
    with_direct += std::any_of(paths->begin(), paths->end(), [](const DictionaryReadingPath& p) {
      return std::any_of(p.segments.begin(), p.segments.end(), [](const auto& s) { return s.direct; });
    });

    if (c.allow_direct) continue;
    std::vector<std::string> readings;
    for (const ReferencePath& p : reference) readings.push_back(p.key);
    auto lattice = romaji_lattice(index, c.text, c.options);
    ASSERT_TRUE(lattice.ok());
    auto expected = romaji_lattice_from_supported_readings(readings);
    ASSERT_EQ(lattice->has_value(), readings.empty() ? false : expected->has_value()) << c.text;
    if (lattice->has_value()) {
      ASSERT_EQ(lattice_strings(**lattice), lattice_strings(**expected)) << c.text;
      ++with_lattice;
    }
  }
  EXPECT_GT(with_direct, 500) << with_direct;
  EXPECT_GT(with_lattice, 200) << with_lattice;
}

const DictionaryOptions kDefaults{8, 1024, false, std::nullopt};

std::string search_error(const DictionaryOptions& o, std::string_view text = "") {
  const UnidicReadingIndex index = unidic_index({});
  auto paths = reading_paths_with_stats_inner(index, text, o, true);
  auto keys = reading_sequences_with_stats_inner(index, text, o, false);
  auto lattice = romaji_lattice(index, text, o);
  if (paths.ok() || keys.ok() || lattice.ok()) return "no error";
  EXPECT_EQ(display(keys.error()), display(paths.error()));
  EXPECT_EQ(display(lattice.error()), display(paths.error()));
  return display(paths.error());
}

TEST(UnidicSegmentation, OptionsAreCheckedFirstInOrder) {
  EXPECT_EQ(search_error({300, 1024, false, std::nullopt}),
            "UniDic artifact max_span_chars length/count 300 exceeds limit 256");
  EXPECT_EQ(search_error({8, 20000, true, 300}, "日本"),
            "UniDic artifact max_paths length/count 20000 exceeds limit 16384");
  EXPECT_EQ(search_error({256, 16384, true, 257}),
            "UniDic artifact max_readings_per_segment length/count 257 exceeds limit 256");
  EXPECT_EQ(search_error({256, 16384, true, 256}), "no error");
}

TEST(UnidicSegmentation, NothingToSearch) {
  const UnidicReadingIndex index = unidic_index({{"か", {"か"}}});
  for (const DictionaryOptions& o :
       {kDefaults, DictionaryOptions{0, 1024, false, std::nullopt}, DictionaryOptions{8, 0, false, std::nullopt},
        DictionaryOptions{8, 0, true, std::nullopt}}) {
    for (std::string_view text : {"", "か"}) {
      if (text == "か" && o == kDefaults) continue;
      EXPECT_TRUE(reading_paths_with_stats_inner(index, text, o, true)->empty()) << text;
      EXPECT_TRUE(reading_sequences_with_stats_inner(index, text, o, false)->empty()) << text;
      EXPECT_FALSE(romaji_lattice(index, text, o)->has_value()) << text;
    }
  }
}

DictionaryReadingSegment dict(const char* surface, const char* reading) { return {surface, reading, false}; }
DictionaryReadingSegment direct(const char* surface) { return {surface, surface, true}; }

TEST(UnidicSegmentation, FirstGeneratedPathOfAKeyWins) {
  const UnidicReadingIndex index = unidic_index({{"日", {"に"}}, {"本", {"ほん"}}, {"日本", {"にほん"}}});
  const DictionaryReadingPath split{{dict("日", "に"), dict("本", "ほん")}, "にほん"};
  const DictionaryReadingPath whole{{dict("日本", "にほん")}, "にほん"};
  struct Case {
    bool longest_match_only, allow_direct;
    DictionaryReadingPath path;
  };
  // Shorter first spans come first; longest_match_only holds only without direct spans.
  for (const Case& c : {Case{false, false, split}, Case{true, false, whole}, Case{true, true, split}}) {
    const DictionaryOptions o{8, 1024, c.longest_match_only, std::nullopt};
    EXPECT_EQ(*reading_paths_with_stats_inner(index, "日本", o, c.allow_direct), std::vector{c.path});
  }
}

// 3 readings over 2 paths offer 6 keys; a cap of 4 keeps the first two readings' and
// considers neither the longer span nor the direct span.
TEST(UnidicSegmentation, CapKeepsKeysInGenerationOrder) {
  const UnidicReadingIndex index = unidic_index({{"x", {"う", "い", "あ"}}, {"日", {"か", "き"}}, {"x日", {"ん"}}});
  const auto keys = [&](std::uint64_t max_paths) {
    return *reading_sequences_with_stats_inner(index, "x日", {8, max_paths, false, std::nullopt}, true);
  };
  EXPECT_EQ(keys(4), (std::vector<std::string>{"いか", "いき", "うか", "うき"}));
  EXPECT_EQ(keys(5), (std::vector<std::string>{"あか", "いか", "いき", "うか", "うき"}));
  EXPECT_EQ(keys(9), (std::vector<std::string>{"xか", "xき", "あか", "あき", "いか", "いき", "うか", "うき", "ん"}));
  auto paths = reading_paths_with_stats_inner(index, "x日", {8, 4, false, std::nullopt}, true);
  ASSERT_EQ(paths->size(), 4u);
  EXPECT_EQ((*paths)[0].segments, (std::vector{dict("x", "い"), dict("日", "か")}));
}

TEST(UnidicSegmentation, DirectSpans) {
  const UnidicReadingIndex index =
      unidic_index({{"日", {"に"}}, {"な本", {"なほ"}}, {"ＯＫ", {"おけ"}}, {"ね", {"ね"}}});
  struct Case {
    std::string text;
    DictionaryOptions options;
    bool allow_direct;
    std::vector<DictionaryReadingPath> paths;
  };
  const std::string kana40 = [] {
    std::string s;
    for (int k = 0; k < 20; ++k) s += "ほげ";
    return s;
  }();
  const Case cases[] = {
      // An uncovered kana run is read as typed, after the dictionary's spans.
      {"日ほげ", kDefaults, false, {}},
      {"日ほげ", kDefaults, true, {{{dict("日", "に"), direct("ほげ")}, "にほげ"}}},
      // No readings used: only direct spans are left.
      {"ほげ", {8, 1024, false, 0}, true, {{{direct("ほげ")}, "ほげ"}}},
      {"日", {8, 1024, false, 0}, true, {}},
      // The run is not cut at max_span_chars.
      {kana40, kDefaults, true, {{{direct(kana40.c_str())}, kana40}}},
      // The run from 'か' ends at '本', which starts nothing: shorter runs are not tried.
      {"かな本", kDefaults, true, {}},
      {"な本", kDefaults, true, {{{dict("な本", "なほ")}, "なほ"}}},
      // A direct span loses to a dictionary path of the same key.
      {"ね", kDefaults, true, {{{dict("ね", "ね")}, "ね"}}},
      {"ねね", kDefaults, true, {{{dict("ね", "ね"), dict("ね", "ね")}, "ねね"}}},
      // Full-width letters are no typed romaji.
      {"ＯＫ", kDefaults, true, {{{dict("ＯＫ", "おけ")}, "おけ"}}},
  };
  for (const Case& c : cases) {
    auto paths = reading_paths_with_stats_inner(index, c.text, c.options, c.allow_direct);
    ASSERT_TRUE(paths.ok());
    EXPECT_EQ(*paths, c.paths) << c.text << " allow_direct " << c.allow_direct;
  }
}

// A text that is not UTF-8 is not decoded and gets no direct runs: with them allowed it
// reads as without. Each text sits in a buffer of its own size, so that a read past its
// end is seen by the sanitizers.
TEST(UnidicSegmentation, TextsNotUtf8GetNoDirectRuns) {
  const UnidicReadingIndex index = unidic_index({{"か", {"か"}}, {"\x80か", {"く"}}});
  for (const char* bytes : {"か\xE3\x81", "\x80か", "かか\xFF", "\xE3"}) {
    const std::vector<char> buffer(bytes, bytes + std::strlen(bytes));
    const std::string_view text(buffer.data(), buffer.size());
    auto with = reading_paths_with_stats_inner(index, text, kDefaults, true);
    auto without = reading_paths_with_stats_inner(index, text, kDefaults, false);
    ASSERT_TRUE(with.ok() && without.ok());
    EXPECT_EQ(*with, *without) << bytes;
  }
}

TEST(UnidicSegmentation, FoldedRetryFindsStoredAscii) {
  const UnidicReadingIndex index = unidic_index({{"OK", {"おけ"}}});
  EXPECT_EQ(*reading_sequences_with_stats_inner(index, "ＯＫ", kDefaults, false), std::vector<std::string>{"おけ"});
}

TEST(UnidicSegmentation, RomajiLatticeOfTheReadings) {
  const UnidicReadingIndex index =
      unidic_index({{"日", {"に", "ゐ"}}, {"本", {"ほ"}}, {"日本", {"にほ", "・"}}, {"漢", {"ゐ"}}});
  for (bool longest : {false, true}) {
    const DictionaryOptions o{8, 1024, longest, std::nullopt};
    auto lattice = romaji_lattice(index, "日本", o);
    ASSERT_TRUE(lattice.ok() && lattice->has_value());
    // Readings that cannot be romanized (ゐほ, ・) are skipped.
    EXPECT_EQ(lattice_strings(**lattice), std::vector<std::string>{"niho"});
    // Nothing romanizable at all.
    EXPECT_FALSE(romaji_lattice(index, "漢", o)->has_value());
  }
}

}  // namespace
}  // namespace vokta
