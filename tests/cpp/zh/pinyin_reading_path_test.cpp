#include "zh/pinyin_reading_path.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "tests/cpp/core/random_text.h"
#include "zh/pinyin_readings.h"

namespace vokta {
namespace {

using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;

CedictReadingIndex make_index(const Entries& entries) {
  ZhReadingIndexPayload payload{1, "vokta.zh.reading-index.surface-readings", "tone3", {}};
  for (const auto& [surface, readings] : entries) payload.entries.push_back({surface, readings});
  auto index = CedictReadingIndex::from_artifact_payload(std::move(payload));
  if (!index) ADD_FAILURE() << display(index.error());
  return std::move(index).value();
}

const CedictReadingIndex& nihao_index() {
  static const CedictReadingIndex index = make_index({
      {"\u4f60", {"ni3"}},
      {"\u597d", {"hao3", "hao4"}},
      {"\u4f60\u597d", {"ni3hao3"}},
      {"N", {"en1"}},  // letters with readings of their own, which typed pinyin ignores
      {"i", {"yi1"}},
      {"u", {"wu3"}},
      {"\u5417", {"ma5", "ma2", "ma1"}},
  });
  return index;
}

DictionaryOptions options(std::uint64_t max_span_chars = 8, std::uint64_t max_paths = 1024,
                          bool longest_match_only = false, std::optional<std::uint64_t> per_segment = std::nullopt) {
  return {max_span_chars, max_paths, longest_match_only, per_segment};
}

std::vector<std::string> readings(const std::vector<PinyinReadingPath>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(p.reading);
  return out;
}

// Every start-to-end spelling of a small lattice, walked with an explicit stack.
std::set<std::string> spellings(const Lattice& lattice) {
  std::set<std::string> out;
  std::vector<std::pair<std::uint64_t, std::string>> stack{{lattice.start(), ""}};
  while (!stack.empty()) {
    auto [node, text] = std::move(stack.back());
    stack.pop_back();
    if (node == lattice.end()) out.insert(text);
    for (const Arc& arc : lattice.outgoing_arcs(node)) {
      std::string next = text;
      append_utf8(arc.symbol, next);
      stack.emplace_back(arc.dst, std::move(next));
    }
  }
  return out;
}

TEST(PinyinOptions, LimitsInCheckOrder) {
  struct Case {
    DictionaryOptions options;
    std::string error;  // empty: valid
  };
  const Case cases[] = {
      {options(256, 16384, false, 256), ""},
      {options(0, 0, false, 0), ""},
      {options(300), "zh artifact max_span_chars length/count 300 exceeds limit 256"},
      {options(8, 20000), "zh artifact max_paths length/count 20000 exceeds limit 16384"},
      {options(8, 1024, false, 257), "zh artifact max_readings_per_segment length/count 257 exceeds limit 256"},
      {options(257, 16385, false, 257), "zh artifact max_span_chars length/count 257 exceeds limit 256"},
      {options(8, 16385, false, 257), "zh artifact max_paths length/count 16385 exceeds limit 16384"},
  };
  const auto& index = nihao_index();
  for (const auto& c : cases) {
    const auto valid = validate_pinyin_options(c.options);
    EXPECT_EQ(valid ? "" : display(valid.error()), c.error);
    if (c.error.empty()) continue;
    EXPECT_EQ(valid.error().kind, CnLatticeErrorKind::Payload);
    // Every operation checks before it looks at the text, even an empty or typed one.
    const auto search = reading_paths_with_stats_inner(index, "", c.options, false);
    ASSERT_FALSE(search);
    EXPECT_EQ(search.error().kind, ZhArtifactPayloadErrorKind::ArtifactLimitExceeded);
    EXPECT_EQ(display(search.error()), c.error);
    EXPECT_EQ(display(pinyin_lattice(index, "\u4f60", c.options).error()), c.error);
    EXPECT_EQ(display(zh_or_direct_lattice("ni3", index, c.options).error()), c.error);
    EXPECT_EQ(display(zh_or_direct_pinyin_paths("", index, c.options).error()), c.error);
    EXPECT_EQ(display(normalized_similarity_with_zh_index("ni3", "ni3", index, c.options).error()), c.error);
  }
}

TEST(PinyinReadingPaths, Search) {
  const std::string nihao = "\u4f60\u597d";
  struct Case {
    std::string text;
    DictionaryOptions options;
    bool allow_direct;
    std::vector<std::string> readings;
  };
  const Case cases[] = {
      {"", options(), true, {}},
      {nihao, options(), false, {"ni3hao3", "ni3hao4"}},
      // The cap keeps the first keys made, not the smallest: '好' keeps 'hao3' only.
      {nihao, options(8, 1), false, {"ni3hao3"}},
      {"\u5417", options(8, 1), false, {"ma5"}},
      {"\u5417", options(8, 2), false, {"ma2", "ma5"}},
      {nihao, options(8, 1024, true), false, {"ni3hao3"}},
      {nihao, options(1), false, {"ni3hao3", "ni3hao4"}},
      {nihao, options(0), true, {}},
      {nihao, options(8, 0), true, {}},
      {nihao, options(8, 1024, false, 1), false, {"ni3hao3"}},
      {nihao, options(8, 1024, false, 0), true, {}},
      {"\u5417\u5417", options(8, 1024, false, 2), false, {"ma2ma2", "ma2ma5", "ma5ma2", "ma5ma5"}},
      {"A\u4f60", options(), false, {}},
      {"A\u4f60", options(), true, {"ani3"}},
      {"A\u4f60", options(8, 1024, false, 0), true, {}},
      // Dictionary spans come before the typed span, which the cap then leaves out.
      {"N\u4f60", options(), true, {"en1ni3", "nni3"}},
      {"N\u4f60", options(8, 1), true, {"en1ni3"}},
      // The typed span is the whole run, whatever max_span_chars says.
      {"abcdef\u4f60", options(2), true, {"abcdefni3"}},
      {"Hao 3\u4f60", options(), true, {"hao3ni3"}},
      {"\u4f60U :\u597d", options(), true, {"ni3vhao3", "ni3vhao4"}},
      // A typed span that starts at a ":" joined to the "u" before it keeps the ":".
      {"u:\u4f60", options(), true, {"vni3", "wu3:ni3"}},
      {"u :\u4f60", options(), true, {"vni3", "wu3:ni3"}},
      {"\u4f60\u00e9", options(), true, {}},
  };
  for (const auto& c : cases) {
    const auto paths = reading_paths_with_stats_inner(nihao_index(), c.text, c.options, c.allow_direct);
    ASSERT_TRUE(paths) << display(paths.error());
    EXPECT_EQ(readings(*paths), c.readings) << c.text << " max_paths " << c.options.max_paths;
  }
}

// Long texts cost time and memory in proportion to length times the cap: a capped
// position leaves the keys of the rest of the text shared, and a typed run is read once.
TEST(PinyinReadingPaths, LongTexts) {
  std::string hao, expected_first, expected_last;
  for (int k = 0; k < 1000; ++k) {
    hao += "\u597d";
    expected_first += "hao3";
    expected_last += k < 990 ? "hao3" : "hao4";
  }
  const auto capped = reading_paths_with_stats_inner(nihao_index(), hao, options(), false);
  ASSERT_TRUE(capped);
  ASSERT_EQ(capped->size(), 1024u);
  EXPECT_EQ(capped->front().reading, expected_first);
  EXPECT_EQ(capped->back().reading, expected_last);

  const std::string letters(200000, 'a');
  const auto typed = reading_paths_with_stats_inner(nihao_index(), letters + "\u4f60", options(), true);
  ASSERT_TRUE(typed);
  ASSERT_EQ(typed->size(), 1u);
  EXPECT_EQ(typed->front().reading, letters + "ni3");
}

TEST(PinyinReadingPaths, ReadingStrings) {
  struct Case {
    std::string text;
    DictionaryOptions options;
    std::vector<std::string> readings;  // empty: unsupported
  };
  const Case cases[] = {
      {"Ni3 Hao3", options(), {"ni3hao3"}}, {"Ni3 Hao3", options(0, 0), {"ni3hao3"}},
      {"\u3000 ", options(), {""}},         {"\u4f60\u597d", options(), {"ni3hao3", "ni3hao4"}},
      {"A\u4f60", options(), {"ani3"}},     {"\u4f60\u597d", options(0), {}},
      {"\u4f60\u597d", options(8, 0), {}},  {"", options(), {}},
      {"\u4f60\u00e9", options(), {}},      {"\u4f60\u8bf4", options(), {}},
  };
  for (const auto& c : cases) {
    const auto paths = zh_or_direct_pinyin_paths(c.text, nihao_index(), c.options);
    const auto lattice = zh_or_direct_lattice(c.text, nihao_index(), c.options);
    if (c.readings.empty()) {
      ASSERT_FALSE(paths) << c.text;
      ASSERT_FALSE(lattice) << c.text;
      const CnLatticeError expected = CnLatticeError::unsupported_direct_pinyin_input(c.text);
      EXPECT_EQ(paths.error(), expected);
      EXPECT_EQ(lattice.error(), expected);
      continue;
    }
    ASSERT_TRUE(paths) << display(paths.error());
    EXPECT_EQ(*paths, c.readings) << c.text;
    ASSERT_TRUE(lattice) << display(lattice.error());
    EXPECT_EQ(spellings(*lattice), std::set<std::string>(c.readings.begin(), c.readings.end())) << c.text;
  }
}

TEST(PinyinLattices, Shapes) {
  const auto& index = nihao_index();
  const auto chain = zh_or_direct_lattice("Ni3 Hao3", index, options());
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->node_count(), 8u);
  EXPECT_EQ(chain->arcs().size(), 7u);
  const auto blank = zh_or_direct_lattice(" ", index, options());
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->node_count(), 1u);
  EXPECT_EQ(blank->start(), blank->end());
  EXPECT_FALSE(direct_pinyin_lattice("").has_value());
  EXPECT_FALSE(direct_pinyin_lattice("\u4f60").has_value());

  for (const std::string text : {"", "\u4f60\u597d", "A\u4f60"}) {
    EXPECT_FALSE(pinyin_lattice(index, text, options(8, 1024, false, 0))->has_value()) << text;
  }
  EXPECT_FALSE(pinyin_lattice(index, "", options())->has_value());
  EXPECT_FALSE(hybrid_pinyin_lattice(index, "", options())->has_value());
  EXPECT_FALSE(pinyin_lattice(index, "A\u4f60", options())->has_value());
  const auto hybrid = hybrid_pinyin_lattice(index, "A\u4f60", options());
  ASSERT_TRUE(hybrid && hybrid->has_value());
  EXPECT_EQ(spellings(**hybrid), std::set<std::string>{"ani3"});
  // Shared prefixes and suffixes: 'ni3hao3' and 'ni3hao4' differ in one arc.
  const auto nihao = pinyin_lattice(index, "\u4f60\u597d", options());
  ASSERT_TRUE(nihao && nihao->has_value());
  EXPECT_EQ((*nihao)->arcs().size(), 8u);
}

// A text of white space alone is typed pinyin with the empty reading; when surfaces that
// are white space give it dictionary readings too, the hybrid search has both, and one
// lattice cannot hold an empty and a non-empty reading. The text then counts as unreadable.
TEST(PinyinLattices, WhiteSpaceSurfacesBesideTypedPinyin) {
  const CedictReadingIndex index = make_index({{"\u3000", {"kong4"}}, {" ", {"kong1"}}, {"\uff0c", {"dou4"}}});
  const CnLatticeError unreadable[] = {CnLatticeError::unsupported_direct_pinyin_input("\u3000"),
                                       CnLatticeError::unsupported_direct_pinyin_input("\u3000 ")};
  const auto alone = hybrid_pinyin_lattice(index, "\u3000", options());
  ASSERT_FALSE(alone);
  EXPECT_EQ(alone.error(), unreadable[0]);
  const auto pair = hybrid_pinyin_lattice(index, "\u3000 ", options());
  ASSERT_FALSE(pair);
  EXPECT_EQ(pair.error(), unreadable[1]);
  EXPECT_EQ(display(pair.error()), "unsupported direct pinyin input \"\\u{3000} \"");

  // The dictionary alone never gives the empty reading, and typed pinyin alone gives only it.
  const auto dictionary = pinyin_lattice(index, "\u3000 ", options());
  ASSERT_TRUE(dictionary && dictionary->has_value());
  EXPECT_EQ(spellings(**dictionary), std::set<std::string>{"kong4kong1"});
  const auto typed = hybrid_pinyin_lattice(make_index({{"\u4f60", {"ni3"}}}), "\u3000 ", options());
  ASSERT_TRUE(typed && typed->has_value());
  EXPECT_EQ((*typed)->node_count(), 1u);
  // Punctuation is never removed, so a surface of punctuation mixes nothing.
  const auto comma = hybrid_pinyin_lattice(index, "\uff0c", options());
  ASSERT_TRUE(comma && comma->has_value());
  EXPECT_EQ(spellings(**comma), (std::set<std::string>{"dou4", "\uff0c"}));

  // What the methods use reads such a text as typed pinyin before any search.
  for (const std::string text : {"\u3000", "\u3000 ", " \u3000 "}) {
    const auto lattice = zh_or_direct_lattice(text, index, options());
    ASSERT_TRUE(lattice) << display(lattice.error());
    EXPECT_EQ(lattice->node_count(), 1u);
    const auto paths = zh_or_direct_pinyin_paths(text, index, options());
    ASSERT_TRUE(paths);
    EXPECT_EQ(*paths, std::vector<std::string>{""});
  }
}

TEST(PinyinSimilarity, BestPairOfReadings) {
  const auto& index = nihao_index();
  struct Case {
    std::string left, right;
    double similarity;
  };
  const Case cases[] = {
      {"\u4f60\u597d", "ni3hao4", 1.0},
      {"\u4f60\u597d", "ni3hao5", 1.0 - 1.0 / 7.0},
      {"ni3", "\u4f60", 1.0},
      {"abc", "xyz", 0.0},
      {" ", "\u3000", 1.0},
      {" ", "a", 0.0},
  };
  for (const auto& c : cases) {
    const auto s = normalized_similarity_with_zh_index(c.left, c.right, index, options());
    ASSERT_TRUE(s) << display(s.error());
    EXPECT_DOUBLE_EQ(*s, c.similarity) << c.left << " / " << c.right;
  }
  const auto unreadable = normalized_similarity_with_zh_index("\u4f60", "\u8bf4", index, options());
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(display(unreadable.error()), "unsupported direct pinyin input \"\u8bf4\"");
  const auto left_first = normalized_similarity_with_zh_index("\u00e9", "\u8bf4", index, options());
  EXPECT_EQ(display(left_first.error()), "unsupported direct pinyin input \"\u00e9\"");
}

// Texts of up to eight characters, most of them with several readings, so that a text
// has up to thousands of readings (cut by max_paths): the similarity is the best pair of
// the two lists of readings, compared one pair at a time.
TEST(PinyinSimilarity, SameValueAsEveryPairOfReadings) {
  const CedictReadingIndex index = make_index({
      {"\u597d", {"hao3", "hao4"}},
      {"\u4e2d", {"zhong1", "zhong4"}},
      {"\u5417", {"ma5", "ma2", "ma1"}},
      {"\u7eff", {"lv4", "lu4"}},
      {"\u4f60", {"ni3"}},
      {"\u4f60\u597d", {"ni3hao3"}},
      {"\u4e2d\u56fd", {"zhong1guo2"}},
      {"\u56fd", {"guo2"}},
  });
  const std::vector<std::string> chars = {"\u597d", "\u4e2d", "\u5417", "\u7eff", "\u4f60", "\u56fd"};
  std::mt19937 rng(29);
  const auto text = [&] {
    std::string out;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(1, 8)(rng); n > 0; --n) {
      out += chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(rng)];
    }
    return out;
  };
  for (int round = 0; round < 60; ++round) {
    const std::string left = text();
    const std::string right = round % 4 == 0 ? std::string("ni3 hao3") : text();
    const DictionaryOptions o = options(8, std::uint64_t{1} << (2 + round % 9));
    const auto s = normalized_similarity_with_zh_index(left, right, index, o);
    ASSERT_TRUE(s) << display(s.error());
    const auto l = zh_or_direct_pinyin_paths(left, index, o);
    const auto r = zh_or_direct_pinyin_paths(right, index, o);
    EXPECT_EQ(*s, text_samples::plain_best_similarity(*l, *r)) << left << " / " << right;
  }
}

TEST(CnLatticeError, Texts) {
  EXPECT_EQ(display(CnLatticeError::unsupported_direct_pinyin_input("a\"\u4f60\n")),
            "unsupported direct pinyin input \"a\\\"\u4f60\\n\"");
  EXPECT_EQ(display(CnLatticeError::payload(ZhArtifactPayloadError::limit_exceeded("max_paths", 20000, 16384))),
            "zh artifact max_paths length/count 20000 exceeds limit 16384");
}

}  // namespace
}  // namespace vokta
