#include "core/reading_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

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

}  // namespace
}  // namespace vokta
