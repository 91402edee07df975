#include "core/reading_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "core/expect.h"
#include "core/reading_span_scorer.h"
#include "core/string_distance.h"
#include "core/span_score_memo.h"
#include "tests/cpp/core/plain_alignments.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

// A language stand-in: the readings of each span text from a table; a text not in it has
// no readings (the span is skipped), and one text may be refused.
struct SpanReadings {
  std::map<std::string, PathSet> readings;
  std::string refused;
  std::uint64_t longest_asked = 0;
  Result<std::optional<PathSet>, Refusal> operator()(std::string_view span) {
    longest_asked = std::max(longest_asked, char_count(span));
    if (!refused.empty() && span == refused) return Err{Refusal{"unsupported direct pinyin input"}};
    const auto it = readings.find(std::string(span));
    if (it == readings.end()) return std::optional<PathSet>();
    return std::optional<PathSet>(it->second);
  }
};

using Place = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;  // query chars, start, end

template <class Score>
std::optional<std::pair<Score, Place>> found(const Result<std::optional<Alignment<Score>>, Refusal>& r) {
  EXPECT_TRUE(r);
  if (!r || !*r) return std::nullopt;
  return std::pair{(*r)->score, Place{(*r)->query_chars, (*r)->start, (*r)->end}};
}

TEST(ReadingPartialRatioAlignment, BestReadingSimilarityThenShorterThenEarlier) {
  SpanReadings spans{{{"P", {"ab"}}, {"Q", {"zz"}}, {"R", {"x", "abc"}}, {"QR", {"abc"}}}, {}};
  const PathSet query = {"ab", "abc"};
  EXPECT_EQ(found(reading_partial_ratio_alignment("中文", "PQR", 2, std::nullopt, query, spans)),
            (std::pair{1.0, Place{2, 0, 1}}));
  spans.readings.erase("P");
  EXPECT_EQ(found(reading_partial_ratio_alignment("中文", "PQR", 2, std::nullopt, query, spans)),
            (std::pair{1.0, Place{2, 2, 3}}));
  spans.readings = {{"Q", {"zz"}}};
  EXPECT_EQ(found(reading_partial_ratio_alignment("中文", "PQR", 2, std::nullopt, query, spans)), std::nullopt);
}

TEST(ReadingPartialRatioAlignment, TheCutoffIsTestedOnlyOnceASpanHasReadings) {
  SpanReadings none{};
  EXPECT_EQ(found(reading_partial_ratio_alignment("q", "abc", 2, 2.0, {"q"}, none)), std::nullopt);
  SpanReadings one{{{"c", {"z"}}}, {}};
  const auto failed = reading_partial_ratio_alignment("q", "abc", 2, 2.0, {"q"}, one);
  ASSERT_FALSE(failed);
  EXPECT_EQ(display(failed.error()), "score_cutoff must be between 0.0 and 1.0");
  SpanReadings empty_text{};
  EXPECT_EQ(found(reading_partial_ratio_alignment("q", "", 0, std::nullopt, {"q"}, empty_text)), std::nullopt);
}

TEST(ReadingPartialAlignment, ARefusedSpanEndsTheSearch) {
  SpanReadings spans{{{"a", {"q"}}}, "ab"};
  const auto r = reading_partial_ratio_alignment("q", "abc", 3, std::nullopt, {"q"}, spans);
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()), "unsupported direct pinyin input");
  const auto d = reading_partial_distance_alignment("q", "abc", 3, std::nullopt, {"q"}, spans);
  ASSERT_FALSE(d);
  EXPECT_EQ(display(d.error()), "unsupported direct pinyin input");
}

TEST(ReadingPartialAlignment, WidthZeroIsDerivedFromTheQueryAndItsReadings) {
  const std::string text(20, 'x');
  SpanReadings a{}, b{}, c{};
  (void)reading_partial_ratio_alignment("q", text, 0, std::nullopt, {"abcdefg"}, a);
  EXPECT_EQ(a.longest_asked, 7u);
  (void)reading_partial_distance_alignment("qq", text, 0, std::nullopt, {"ab"}, b);
  EXPECT_EQ(b.longest_asked, 6u);
  (void)reading_partial_ratio_alignment("q", text, 3, std::nullopt, {"abcdefg"}, c);
  EXPECT_EQ(c.longest_asked, 3u);
}

TEST(ReadingPartialDistanceAlignment, LatticeDistanceOfSpansThatShareSomething) {
  SpanReadings spans{{{"P", {"abx", "zzzz"}}, {"Q", {"cd"}}, {"R", {"ab"}}, {"PQ", {"b"}}}, {}};
  const PathSet query = {"ab", "ba"};
  EXPECT_EQ(found(reading_partial_distance_alignment("中文", "PQR", 2, std::nullopt, query, spans)),
            (std::pair{std::uint64_t{0}, Place{2, 2, 3}}));
  // 'cd' has nothing in common with the query and is never measured, although its
  // distance (2) is within the cutoff.
  spans.readings = {{"Q", {"cd"}}};
  EXPECT_EQ(found(reading_partial_distance_alignment("中文", "PQR", 2, 5, query, spans)), std::nullopt);
  spans.readings = {{"P", {"abxy"}}, {"R", {"abx"}}};
  EXPECT_EQ(found(reading_partial_distance_alignment("中文", "PQR", 2, std::nullopt, query, spans)),
            (std::pair{std::uint64_t{1}, Place{2, 2, 3}}));
  EXPECT_EQ(found(reading_partial_distance_alignment("中文", "PQR", 2, 0, query, spans)), std::nullopt);
}

TEST(ReadingPartialDistanceAlignment, ASpanTooLargeToMeasureIsRefused) {
  SpanReadings spans{{{"P", {std::string(4000, 'a')}}}, {}};
  const auto r = reading_partial_distance_alignment("q", "P", 1, std::nullopt, {std::string(4000, 'a')}, spans);
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()), "distance matrix 4001x4001 exceeds the maximum of 16000000 cells");
}

// A language stand-in whose readings are a fixed function of the span text, drawn by a
// hash of it: none (the span is skipped), a refusal naming the text, or one to three of
// the text's own characters rewritten, so that spans share readings with the query.
struct DrawnReadings {
  std::uint64_t seed = 0;
  unsigned refuse_one_in = 0;  // 0: never
  std::map<std::string, int> asked;

  Result<std::optional<PathSet>, Refusal> operator()(std::string_view span) {
    ++asked[std::string(span)];
    std::uint64_t h = std::hash<std::string_view>{}(span) ^ seed;
    const auto draw = [&](std::uint64_t n) {
      h = h * 6364136223846793005ULL + 1442695040888963407ULL;
      return (h >> 33) % n;
    };
    if (refuse_one_in != 0 && draw(refuse_one_in) == 0) return Err{Refusal{"refused " + std::string(span)}};
    if (draw(5) == 0) return std::optional<PathSet>();
    const std::vector<Symbol> symbols = to_symbols(span);
    PathSet readings(1 + draw(3));
    for (std::string& reading : readings) {
      for (const Symbol c : symbols) {
        switch (draw(6)) {
          case 0: break;  // dropped
          case 1: append_utf8('x', reading); break;
          case 2: append_utf8(c, reading); append_utf8(c, reading); break;
          default: append_utf8(c, reading);
        }
      }
      if (reading.empty()) append_utf8(0x1F600, reading);  // never an empty reading among others
    }
    return std::optional<PathSet>(std::move(readings));
  }
};

// Against the plain forms: every span read again and measured on its own, the distance
// through chain lattices with a fresh workspace, under every kind of cutoff and width.
TEST(ReadingPartialAlignment, AgreesWithThePlainFormsOnRandomTexts) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::mt19937 rng(43);
  const std::vector<Symbol> alphabet = {'a', 'b', 0x4E2D, 0x1F600};
  const std::uint64_t widths[] = {0, 1, 2, 4, kMax};
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 1, 3, kMax};
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.4, 0.7, 1.0, 1.5};
  for (int round = 0; round < 600; ++round) {
    const std::string query = text_samples::random_text(rng, 3, alphabet);
    const std::string text = text_samples::random_text(rng, 12, alphabet);
    PathSet query_paths(1 + round % 3);
    for (std::string& reading : query_paths) {
      reading = text_samples::random_text(rng, 5, alphabet);
      if (reading.empty()) reading = "a";
    }
    if (round % 17 == 0) query_paths = {""};
    const std::uint64_t width = widths[round % std::size(widths)];
    const auto count = counts[(round / 5) % std::size(counts)];
    const auto fraction = fractions[(round / 5) % std::size(fractions)];
    const DrawnReadings language{static_cast<std::uint64_t>(round), round % 4 == 0 ? 9u : 0u, {}};
    DrawnReadings fast = language, plain_ = language;
    EXPECT_EQ(plain::outcome(reading_partial_distance_alignment(query, text, width, count, query_paths, fast)),
              plain::outcome(plain::reading_partial_distance_alignment(query, text, width, count, query_paths, plain_)))
        << query << " / " << text << " / " << width;
    for (const auto& [span, times] : fast.asked) EXPECT_EQ(times, 1) << span;
    DrawnReadings fast_ratio = language, plain_ratio = language;
    EXPECT_EQ(plain::outcome(reading_partial_ratio_alignment(query, text, width, fraction, query_paths, fast_ratio)),
              plain::outcome(
                  plain::reading_partial_ratio_alignment(query, text, width, fraction, query_paths, plain_ratio)))
        << query << " / " << text << " / " << width;
    for (const auto& [span, times] : fast_ratio.asked) EXPECT_EQ(times, 1) << span;
  }
}

// The longest useful span reading is the last length whose length bound still reaches
// the floor with some query reading.
TEST(ReadingSpanScorer, LongestUsefulReadingIsTheLastLengthThatCanReachTheFloor) {
  const double floors[] = {0.0, 1e-9, 0.1, 1.0 / 3, 0.5, 0.7, 0.875, 0.99, 1.0};
  for (const PathSet& query : std::vector<PathSet>{{""}, {"a"}, {"abc", "ab"}, {"abcdefg"}, {"ab", "abcdefghijklm"}}) {
    ReadingSpanScorer scorer(query);
    std::uint64_t l = 0;
    for (const std::string& q : query) l = std::max(l, char_count(q));
    for (const double floor : floors) {
      const std::uint64_t longest = scorer.longest_useful(floor);
      if (floor == 0.0) {
        EXPECT_EQ(longest, std::numeric_limits<std::uint64_t>::max());
        continue;
      }
      const auto reaches = [&](std::uint64_t r) {
        for (const std::string& q : query) {
          const std::uint64_t ql = char_count(q);
          if (normalized_similarity_from_distance(ql > r ? ql - r : r - ql, ql, r) >= floor) return true;
        }
        return false;
      };
      EXPECT_GE(longest, l);
      EXPECT_TRUE(reaches(longest)) << floor;
      for (std::uint64_t r = l; r <= std::min(longest, l + 200); ++r) EXPECT_TRUE(reaches(r)) << floor << " " << r;
      for (std::uint64_t r = longest + 1; r < longest + 50; ++r) EXPECT_FALSE(reaches(r)) << floor << " " << r;
    }
  }
}

// One empty reading against others cannot be a chain lattice: both forms stop once such
// a span is to be measured, and not for a span that is passed over.
TEST(ReadingPartialDistanceAlignment, AnEmptyReadingAmongOthersStopsLikeTheLatticeForm) {
  SpanReadings spans{{{"P", {"", "ab"}}}, {}};
  EXPECT_THROW((void)reading_partial_distance_alignment("q", "P", 1, std::nullopt, {"ab"}, spans),
               ExpectationFailure);
  EXPECT_THROW((void)plain::reading_partial_distance_alignment("q", "P", 1, std::nullopt, {"ab"}, spans),
               ExpectationFailure);
  SpanReadings unlike{{{"P", {"", "zz"}}}, {}};
  EXPECT_EQ(found(reading_partial_distance_alignment("q", "P", 1, std::nullopt, {"ab"}, unlike)), std::nullopt);
}

// The empty query of a language that reads it as one empty string.
TEST(ReadingPartialAlignment, AnEmptyQueryReadAsTheEmptyString) {
  SpanReadings spans{{{"", {""}}}, {}};
  EXPECT_EQ(found(reading_partial_ratio_alignment("", "abc", 0, std::nullopt, {""}, spans)),
            (std::pair{1.0, Place{0, 0, 0}}));
  EXPECT_EQ(found(reading_partial_distance_alignment("", "abc", 5, 0, {""}, spans)),
            (std::pair{std::uint64_t{0}, Place{0, 0, 0}}));
}

TEST(SpanScoreMemo, KeepsTheNewestAnswersWithinItsBound) {
  std::vector<std::string> texts;
  for (int k = 0; k < 200'000; ++k) texts.push_back(std::to_string(k));
  SpanScoreMemo<int> memo;
  for (int k = 0; k < 200'000; ++k) {
    ASSERT_EQ(memo.find(texts[k]), nullptr);
    memo.insert(texts[k], k);
    ASSERT_NE(memo.find(texts[k]), nullptr);
    ASSERT_EQ(*memo.find(texts[k]), k);
  }
  // The last 65,536 at least are still there, the first ones are gone.
  for (int k = 200'000 - 65'536; k < 200'000; ++k) ASSERT_EQ(*memo.find(texts[k]), k);
  EXPECT_EQ(memo.find(texts[0]), nullptr);
}

}  // namespace
}  // namespace vokta
