/*
 * Checks the search for the stretch of a text that best matches a query. TextSpanIter lists the
 * candidate spans, a scorer passed by the caller rates, skips or refuses each span it is given,
 * and the ratio and distance searches keep the best one. The scorers here answer from tables, so
 * the tests control ties, cutoffs and refusals and can count the calls. Visiting spans by end must
 * give the same answer as visiting them by start, which is checked on random tables. The
 * generators have fixed seeds, so a failing round can be repeated.
 */
#include "core/partial_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/cpp/core/plain_alignments.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

// Adding even 1 to this value wraps to 0, so it exposes limits and cutoffs that are added to
// without care.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

using SpanTuple = std::tuple<std::string, std::uint64_t, std::uint64_t>;

// Drains the iterator in its own order, which the tests below also use as the reference for the
// searches.
std::vector<SpanTuple> all_spans(std::string_view text, std::uint64_t limit, bool query_is_empty) {
  std::vector<SpanTuple> out;
  TextSpanIter spans(text, limit, query_is_empty);
  while (const auto span = spans.next()) out.emplace_back(std::string(span->text), span->start, span->end);
  EXPECT_FALSE(spans.next());  // an ended enumeration stays ended
  return out;
}

TEST(TextSpanIter, ByStartThenShortestFirst) {
  // A limit of 2 gives two spans for each start but the last, where the text ends: 2 + 2 + 2 + 1 =
  // 7.
  const std::vector<SpanTuple> expected = {{"a", 0, 1}, {"ab", 0, 2}, {"b", 1, 2}, {"bc", 1, 3},
                                           {"c", 2, 3}, {"cd", 2, 4}, {"d", 3, 4}};
  EXPECT_EQ(all_spans("abcd", 2, false), expected);
}

// A zero limit, an empty text or an empty query each give exactly one span, (0,0), rather than
// none. The scorer therefore still gets a say in these cases.
TEST(TextSpanIter, TheEmptySpanAlone) {
  const std::vector<SpanTuple> empty = {{"", 0, 0}};
  EXPECT_EQ(all_spans("abcd", 0, false), empty);
  EXPECT_EQ(all_spans("", 3, false), empty);
  EXPECT_EQ(all_spans("abcd", 3, true), empty);
  EXPECT_EQ(all_spans("", 0, true), empty);
}

TEST(TextSpanIter, ALimitBeyondTheTextGivesEveryStretch) {
  const std::vector<SpanTuple> expected = {{"a", 0, 1}, {"ab", 0, 2}, {"abc", 0, 3},
                                           {"b", 1, 2}, {"bc", 1, 3}, {"c", 2, 3}};
  EXPECT_EQ(all_spans("abc", 3, false), expected);
  EXPECT_EQ(all_spans("abc", 4, false), expected);
  // With this limit, start plus limit would wrap for starts 1 and 2 and lose their spans.
  EXPECT_EQ(all_spans("abc", kMax, false), expected);
}

// Positions count characters; each span's text is its characters' bytes.
TEST(TextSpanIter, CharactersNotBytes) {
  std::mt19937 rng(3);
  for (int round = 0; round < 100; ++round) {
    const std::string text = text_samples::random_text(rng, 9);
    const std::vector<Symbol> symbols = to_symbols(text);
    // Limits run from 1 to 4; zero is left out because the loops below would not produce its
    // single empty span.
    const std::uint64_t limit = 1 + round % 4;
    std::vector<SpanTuple> expected;
    for (std::uint64_t s = 0; s < symbols.size(); ++s) {
      // The text grows by one character per end, which yields the spans of a start shortest first
      // without cutting bytes.
      std::string span;
      for (std::uint64_t e = s + 1; e <= std::min<std::uint64_t>(s + limit, symbols.size()); ++e) {
        append_utf8(symbols[e - 1], span);
        expected.emplace_back(span, s, e);
      }
    }
    // The loops give nothing for an empty text, where the iterator gives the empty span.
    if (symbols.empty()) expected = {{"", 0, 0}};
    EXPECT_EQ(all_spans(text, limit, false), expected) << text;
  }
  // The eight characters take three bytes each, so the match sits at characters 4 to 8 but at
  // bytes 12 to 24.
  const auto spans = all_spans("日本語のテキスト", 4, false);
  EXPECT_NE(std::find(spans.begin(), spans.end(), SpanTuple{"テキスト", 4, 8}), spans.end());
}

using Key = std::pair<std::uint64_t, std::uint64_t>;  // start, end

// A scorer that answers from a table by (start, end) and counts the spans it was given.
template <class Score>
struct TableScorer {
  std::map<Key, Score> scores;  // absent: skip the span
  std::optional<Key> refuse_at;
  // Counts skipped and refused spans too. The tests read it after a search, so the search has to
  // call this very object and not a copy.
  int calls = 0;
  // The three answers are distinct: an Err ends the search, an empty optional skips the span, and
  // a value makes it a candidate.
  SpanScore<Score> operator()(const Span& span) {
    ++calls;
    const Key key{span.start, span.end};
    // An empty refuse_at equals no key, so such a table refuses nothing. The refusal comes before
    // the lookup and wins over a stored score.
    if (refuse_at == key) return Err{Refusal{"no readings for " + std::string(span.text)}};
    const auto it = scores.find(key);
    if (it == scores.end()) return std::optional<Score>();
    return std::optional<Score>(it->second);
  }
};

using Place = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;  // query chars, start, end

template <class Score>
Place place(const Alignment<Score>& a) {
  return {a.query_chars, a.start, a.end};
}

TEST(PartialRatioAlignment, BetterScoreThenShorterThenEarlier) {
  // 'abcd' with limit 3: (0,3) comes before the equally good but shorter (1,2), and
  // (1,2) before the equally good, equally long (2,3).
  TableScorer<double> scorer{{{{0, 1}, 0.2}, {{0, 3}, 0.8}, {{1, 2}, 0.8}, {{2, 3}, 0.8}, {{3, 4}, 0.5}}, {}};
  auto best = partial_ratio_alignment("日本", "abcd", 3, std::nullopt, scorer);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ((*best)->score, 0.8);
  EXPECT_EQ(place(**best), Place(2, 1, 2));
  // Limit 3 over four characters gives 3 + 3 + 2 + 1 = 9 spans, and those absent from the table
  // are offered as well.
  EXPECT_EQ(scorer.calls, 9);

  // The last span now has the highest score and wins, since length and position only break ties.
  scorer.scores[{3, 4}] = 0.9;
  best = partial_ratio_alignment("ab", "abcd", 3, std::nullopt, scorer);
  EXPECT_EQ((*best)->score, 0.9);
  EXPECT_EQ(place(**best), Place(2, 3, 4));
}

// The outer result is a success in each case; it is the optional inside that is empty. Finding
// nothing is not an error.
TEST(PartialRatioAlignment, ZeroScoresAndSkippedSpansAreNoCandidates) {
  TableScorer<double> zeros{{{{0, 1}, 0.0}, {{1, 2}, 0.0}}, {}};
  EXPECT_FALSE(*partial_ratio_alignment("q", "ab", 1, std::nullopt, zeros));
  TableScorer<double> none{};
  EXPECT_FALSE(*partial_ratio_alignment("q", "ab", 2, std::nullopt, none));
  EXPECT_EQ(none.calls, 3);
}

TEST(PartialRatioAlignment, CutoffDropsLowerScoresAndKeepsEqualOnes) {
  TableScorer<double> scorer{{{{0, 1}, 0.5}, {{1, 2}, 0.4}}, {}};
  auto best = partial_ratio_alignment("q", "ab", 1, 0.5, scorer);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ(place(**best), Place(1, 0, 1));
  // The best score, 0.5, lies below 0.6, so nothing is left.
  EXPECT_FALSE(*partial_ratio_alignment("q", "ab", 1, 0.6, scorer));
}

// The cutoff is checked only when a score has to be compared with it. A skipped span does not
// trigger the check, so a scorer that skips everything gets an empty success even with NaN as
// cutoff.
TEST(PartialRatioAlignment, ABadCutoffFailsAtTheFirstScoredSpan) {
  TableScorer<double> scorer{{{{1, 2}, 0.3}, {{2, 3}, 0.9}}, {}};
  const auto failed = partial_ratio_alignment("q", "abc", 1, 1.5, scorer);
  ASSERT_FALSE(failed);
  EXPECT_EQ(display(failed.error()), "score_cutoff must be between 0.0 and 1.0");
  EXPECT_EQ(scorer.calls, 2);  // the skipped (0,1), then (1,2)
  TableScorer<double> skips_all{};
  EXPECT_FALSE(*partial_ratio_alignment("q", "abc", 1, std::numeric_limits<double>::quiet_NaN(), skips_all));
}

TEST(PartialAlignment, AScorerRefusalEndsTheSearch) {
  // The first span already has a perfect score, yet the search goes on to (0,2), and its refusal
  // replaces the candidate found before. The same holds for a distance of 0 below.
  TableScorer<double> ratio{{{{0, 1}, 1.0}}, Key{0, 2}};
  const auto r = partial_ratio_alignment("q", "abc", 2, std::nullopt, ratio);
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()), "no readings for ab");
  EXPECT_EQ(ratio.calls, 2);
  TableScorer<std::uint64_t> distance{{{{0, 1}, 0}}, Key{1, 2}};
  const auto d = partial_distance_alignment("q", "abc", 1, std::nullopt, distance);
  ASSERT_FALSE(d);
  EXPECT_EQ(display(d.error()), "no readings for b");
  EXPECT_EQ(distance.calls, 2);
}

// Three spans share distance 1: (1,2) beats (0,3) by length and (2,3) by position.
TEST(PartialDistanceAlignment, LowerDistanceThenShorterThenEarlier) {
  TableScorer<std::uint64_t> scorer{{{{0, 1}, 3}, {{0, 3}, 1}, {{1, 2}, 1}, {{2, 3}, 1}, {{3, 4}, 2}}, {}};
  auto best = partial_distance_alignment("abc", "abcd", 3, std::nullopt, scorer);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ((*best)->score, 1u);
  EXPECT_EQ(place(**best), Place(3, 1, 2));
  // A zero distance is a candidate like any other.
  scorer.scores[{3, 4}] = 0;
  best = partial_distance_alignment("abc", "abcd", 3, std::nullopt, scorer);
  EXPECT_EQ((*best)->score, 0u);
  EXPECT_EQ(place(**best), Place(3, 3, 4));
}

TEST(PartialDistanceAlignment, CutoffDropsLargerDistancesAndKeepsEqualOnes) {
  TableScorer<std::uint64_t> scorer{{{{0, 1}, 2}, {{1, 2}, 3}}, {}};
  auto best = partial_distance_alignment("q", "ab", 1, 2, scorer);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ(place(**best), Place(1, 0, 1));
  EXPECT_FALSE(*partial_distance_alignment("q", "ab", 1, 1, scorer));
  // Cutoff plus one would wrap to 0 here; the largest cutoff must behave like none.
  EXPECT_EQ((*partial_distance_alignment("q", "ab", 1, kMax, scorer))->score, 2u);
}

TEST(PartialAlignment, TheEmptySpanIsScoredOnce) {
  TableScorer<double> ratio{{{{0, 0}, 1.0}}, {}};
  const auto r = partial_ratio_alignment("", "abc", 5, std::nullopt, ratio);
  ASSERT_TRUE(r && *r);
  EXPECT_EQ(place(**r), Place(0, 0, 0));
  EXPECT_EQ(ratio.calls, 1);
  TableScorer<std::uint64_t> distance{{{{0, 0}, 2}}, {}};
  const auto d = partial_distance_alignment("ab", "", 5, std::nullopt, distance);
  EXPECT_EQ(place(**d), Place(2, 0, 0));
  // The empty span obeys the cutoff too: its distance of 2 exceeds 1.
  EXPECT_FALSE(*partial_distance_alignment("ab", "xyz", 0, 1, distance));
}

// Ends from the first up, and the spans of one end shortest first.
TEST(SpanOrder, ByEndGivesTheSpansOfAnEndTogether) {
  std::vector<Key> seen;
  // Skips every span, so no score can influence which spans are visited.
  const auto record = [&](const Span& span) -> SpanScore<double> {
    seen.emplace_back(span.start, span.end);
    return std::optional<double>();
  };
  (void)partial_ratio_alignment("q", "abcd", 2, std::nullopt, record, SpanOrder::ByEnd);
  // Shortest first within one end means that the start falls: end 3 gives (2,3), then (1,3).
  EXPECT_EQ(seen, (std::vector<Key>{{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {3, 4}, {2, 4}}));
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    const std::string text = text_samples::random_text(rng, 12);
    const std::uint64_t limit = std::vector<std::uint64_t>{0, 1, 2, 3, 5, kMax}[round % 6];
    seen.clear();
    (void)partial_ratio_alignment(round % 7 == 0 ? "" : "q", text, limit, std::nullopt, record, SpanOrder::ByEnd);
    // The third argument must follow the same round % 7 rule as the query above, or the two
    // enumerations would differ.
    std::vector<SpanTuple> expected = all_spans(text, limit, round % 7 == 0);
    ASSERT_EQ(seen.size(), expected.size()) << text << " / " << limit;
    // Sorting by start, then end, restores the order of the iterator, so the comparison checks
    // that no span is missing or repeated.
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 0; k < seen.size(); ++k) {
      ASSERT_EQ(seen[k], Key(std::get<1>(expected[k]), std::get<2>(expected[k]))) << text << " / " << limit;
    }
  }
}

// A refusal leaves only the spans of earlier starts to visit: here none, once the first
// span of three characters is refused.
TEST(SpanOrder, ByEndStopsOnceNoSpanLeftComesBeforeTheRefusal) {
  int calls = 0;
  const auto refuse_long = [&](const Span& span) -> SpanScore<double> {
    ++calls;
    if (span.end - span.start >= 3) return Err{Refusal{"too long"}};
    return std::optional<double>(0.5);
  };
  const std::string text(1000, 'x');
  // Without a limit the 1000 characters have 500500 spans. In order of start only (0,1) and (0,2)
  // come before the refused (0,3), and both have been visited by then.
  const auto r = partial_ratio_alignment("q", text, kMax, std::nullopt, refuse_long, SpanOrder::ByEnd);
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()), "too long");
  EXPECT_EQ(calls, 6);  // (0,1) (1,2) (0,2) (2,3) (1,3) (0,3)
}

// Scores, skips and refusals drawn by span, under every kind of cutoff: the spans by end
// give the answer of the spans by start, the refusal of the first span refused included.
TEST(SpanOrder, ByEndGivesTheAnswerOfByStart) {
  std::mt19937 rng(7);
  // Draws from 0 to n - 1. n must be at least 1, because 0 - 1 would wrap.
  const auto pick = [&](std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); };
  // 1.5 is out of range on purpose: both orders must also agree on whether the bad cutoff or a
  // refusal is reported.
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.5, 1.0, 1.5};
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 2, kMax};
  for (int round = 0; round < 2000; ++round) {
    const std::uint64_t n = pick(9);
    const std::string text(n, 'x');
    const std::uint64_t limit = std::vector<std::uint64_t>{0, 1, 2, 3, kMax}[pick(5)];
    std::map<Key, double> ratios;
    std::map<Key, std::uint64_t> distances;
    std::set<Key> refused;
    for (const auto& [span, start, end] : all_spans(text, limit, false)) {
      const Key key{start, end};
      // About a quarter of the spans get no score and are skipped. The scores are quarters from 0
      // to 1, which are exact in a double and few enough to make ties common.
      if (pick(4) != 0) ratios[key] = static_cast<double>(pick(5)) / 4.0;
      if (pick(4) != 0) distances[key] = pick(4);
      if (pick(12) == 0) refused.insert(key);
    }
    // Makes a scorer for either score type from its map. It refers to the map and to refused
    // without copying them, so it is valid only within this round.
    const auto table = [&](const auto& scores) {
      using Score = typename std::decay_t<decltype(scores)>::mapped_type;
      return [&](const Span& span) -> SpanScore<Score> {
        const Key key{span.start, span.end};
        // The text names the span, so equal texts mean that both orders report the same refused
        // span.
        if (refused.count(key)) return Err{Refusal{std::to_string(span.start) + "-" + std::to_string(span.end)}};
        const auto it = scores.find(key);
        if (it == scores.end()) return std::optional<Score>();
        return std::optional<Score>(it->second);
      };
    };
    const auto ratio = table(ratios);
    const auto distance = table(distances);
    const auto fraction = fractions[pick(std::size(fractions))];
    const auto count = counts[pick(std::size(counts))];
    EXPECT_EQ(plain::outcome(partial_ratio_alignment("q", text, limit, fraction, ratio, SpanOrder::ByEnd)),
              plain::outcome(partial_ratio_alignment("q", text, limit, fraction, ratio, SpanOrder::ByStart)))
        << round;
    EXPECT_EQ(plain::outcome(partial_distance_alignment("q", text, limit, count, distance, SpanOrder::ByEnd)),
              plain::outcome(partial_distance_alignment("q", text, limit, count, distance, SpanOrder::ByStart)))
        << round;
  }
}

// A width other than 0 is used as given, even when a reading is longer. With width 0 the cases fit
// the largest of twice the query length, the query length plus 4, and the longest reading: ab with
// abc gives max(4, 6, 3) = 6, and ten characters give 20. An empty query leaves only the longest
// reading, or 0 without readings.
TEST(EffectivePartialSpanLimit, GivenOrDerivedFromTheQueryAndItsReadings) {
  struct Case {
    std::string query;
    std::uint64_t width;
    std::vector<std::string> readings;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"ab", 3, {"abcdefghij"}, 3},
      {"ab", kMax, {}, kMax},
      {"ab", 0, {"abc", "abcdefg"}, 7},
      {"ab", 0, {"abc"}, 6},
      {"", 0, {}, 0},
      {"", 0, {"abcd", "ab"}, 4},
      {"a", 0, {}, 5},
      {"abcd", 0, {}, 8},
      {"abcdefghij", 0, {}, 20},
      {"a", 0, {"日本語"}, 5},  // readings count characters, not bytes
      {"日本", 0, {"ri4ben3"}, 7},
      {"abc", 0, {""}, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(effective_partial_span_limit(c.query, c.width, c.readings), c.expected) << c.query << " " << c.width;
  }
}

}  // namespace
}  // namespace vokta
