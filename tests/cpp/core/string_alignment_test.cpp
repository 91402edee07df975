/*
 * Tests the search for the span of a text that best matches a query, by similarity ratio and by
 * edit distance. Results are flattened into tuples of score, query length, start and end, which
 * hand-worked examples compare directly. Random texts are then compared with two slower searches:
 * a loop in this file that measures each span on its own, and the plain alignment forms shared
 * with other tests. The last tests use huge inputs to fix where the cell limit refuses a search,
 * even when a perfect match has been seen or no span could meet the cutoff.
 */
#include "core/string_alignment.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "tests/cpp/core/plain_alignments.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// (score, query chars, start, end), or nothing.
template <class Score>
using Found = std::optional<std::tuple<Score, std::uint64_t, std::uint64_t, std::uint64_t>>;

template <class Score>
Found<Score> found(const Result<std::optional<Alignment<Score>>, Refusal>& r) {
  // Records an error as a test failure but goes on, so the next line has to return before the
  // result is dereferenced. An error and a search without a match both come back as nothing, and
  // only the first fails here.
  EXPECT_TRUE(r);
  if (!r || !*r) return std::nullopt;
  const Alignment<Score>& a = **r;
  return std::tuple{a.score, a.query_chars, a.start, a.end};
}

Found<double> ratio(std::string_view q, std::string_view t, std::uint64_t w, std::optional<double> c = {}) {
  return found(string_partial_ratio_alignment(q, t, w, c));
}

Found<std::uint64_t> distance(std::string_view q, std::string_view t, std::uint64_t w,
                              std::optional<std::uint64_t> c = {}) {
  return found(string_partial_distance_alignment(q, t, w, c));
}

using R = Found<double>::value_type;
using D = Found<std::uint64_t>::value_type;

// Positions count characters, not bytes, and the end is exclusive. Ties go to the shorter span,
// then to the earlier one.
TEST(StringPartialAlignment, Examples) {
  // An empty query matches the empty span at the start perfectly, under both measures.
  EXPECT_EQ(ratio("", "abc", 3), R(1.0, 0, 0, 0));
  EXPECT_EQ(distance("", "abc", 3), D(0, 0, 0, 0));
  EXPECT_EQ(ratio("ab", "", 3), std::nullopt);
  EXPECT_EQ(ratio("ab", "abc", 0), std::nullopt);
  // Against an empty text the distance form still answers, with the empty span and the cost of
  // deleting the whole query. The ratio form finds nothing there, since that similarity is 0.
  EXPECT_EQ(distance("ab", "", 3), D(2, 2, 0, 0));
  EXPECT_EQ(distance("ab", "abc", 0, 1), std::nullopt);
  // 'ab' occurs at 0 and at 2 with equal score and length; the earlier one is reported.
  EXPECT_EQ(ratio("ab", "abab", 2), R(1.0, 2, 0, 2));
  EXPECT_EQ(distance("ab", "abab", 2), D(0, 2, 0, 2));
  EXPECT_EQ(ratio("abc", "xabcx", 5), R(1.0, 3, 1, 4));
  EXPECT_EQ(distance("abc", "xabcx", 5), D(0, 3, 1, 4));
  // The two measures choose different spans. By ratio, 'abxc' gives 1 - 1/4 = 0.75 and beats 'ab'
  // with 1 - 1/3. By distance both cost 1, so the shorter 'ab' wins.
  EXPECT_EQ(ratio("abc", "abxc", 4), R(0.75, 3, 0, 4));
  EXPECT_EQ(distance("abc", "abxc", 4), D(1, 3, 0, 2));
  EXPECT_EQ(ratio("ab", "cd", 2), std::nullopt);
  // Nothing is shared, yet 'c' is two edits away and is reported as the shortest such span. The
  // ratio form drops a score of 0 even without a cutoff.
  EXPECT_EQ(distance("ab", "cd", 2), D(2, 2, 0, 1));
  EXPECT_EQ(distance("ab", "cd", 2, 1), std::nullopt);
  EXPECT_EQ(ratio("hello", "say hallo there", 8), R(0.8, 5, 4, 9));
  EXPECT_EQ(distance("hello", "say hallo there", 8), D(1, 5, 4, 9));
  // The match starts after four characters, which are twelve bytes in UTF-8.
  EXPECT_EQ(ratio("テキスト", "日本語のテキスト", 8), R(1.0, 4, 4, 8));
  EXPECT_EQ(ratio("abc", "xabxcab", kMax), ratio("abc", "xabxcab", 7));
  EXPECT_EQ(distance("abc", "xabxcab", kMax), distance("abc", "xabxcab", 7));
  // Spans no longer than the query plus the cutoff are still measured.
  EXPECT_EQ(distance("ab", "xab", 5, 0), D(0, 2, 1, 3));
  // The match 'abxba' has five characters, the query's four plus the one insertion the cutoff
  // allows. No longer span could qualify.
  EXPECT_EQ(distance("abba", "babxba", 10, 1), D(1, 4, 1, 6));
}

// The cutoff is validated before anything else can settle the result: an empty query, an empty
// text and a width of 0 still give the error.
TEST(StringPartialAlignment, ABadCutoffAlwaysFails) {
  for (const double bad : {1.5, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
    for (const char* text : {"", "abc"}) {
      const auto r = string_partial_ratio_alignment("", text, 0, bad);
      ASSERT_FALSE(r);
      EXPECT_EQ(display(r.error()), "score_cutoff must be between 0.0 and 1.0");
    }
  }
  // A valid cutoff that no span reaches is not an error. The best here is 'ab' with 1 - 1/3, below
  // 0.9.
  EXPECT_EQ(ratio("abc", "xyzab", 5, 0.9), std::nullopt);
}

// The best span by a plain comparison of every span: best score, then shorter, then earlier.
template <class Score, class Better, class Measure>
Found<Score> plain_best(const std::string& query, const std::string& text, std::uint64_t width, Measure measure,
                        Better better) {
  Found<Score> best;
  TextSpanIter spans(text, width, query.empty());
  while (const auto span = spans.next()) {
    const std::optional<Score> s = measure(std::string(span->text));
    // The measure returns nothing for a span its cutoff rejects, so such a span never takes part
    // in a tie.
    if (!s) continue;
    const auto candidate = std::tuple{*s, char_count(query), span->start, span->end};
    if (!best) {
      best = candidate;
      continue;
    }
    const auto& [bs, bq, bstart, bend] = *best;
    const std::uint64_t length = span->end - span->start, best_length = bend - bstart;
    // The tie rule is spelled out in full, so the winner does not depend on the order in which the
    // spans arrive.
    if (better(*s, bs) || (*s == bs && (length < best_length || (length == best_length && span->start < bstart)))) {
      best = candidate;
    }
  }
  return best;
}

TEST(StringPartialAlignment, AgreesWithEverySpanMeasuredOnItsOwn) {
  std::mt19937 rng(29);
  for (int round = 0; round < 150; ++round) {
    const std::string query = text_samples::random_text(rng, 6);
    const std::string text = text_samples::random_text(rng, 14);
    // Widths cycle through 0 to 7, while the cutoffs below change with a period of 3: a ratio
    // cutoff, then a distance cutoff, then neither. The periods share no factor, so 24 rounds meet
    // each combination.
    const std::uint64_t width = round % 8;
    const std::optional<double> fraction = round % 3 == 0 ? std::optional(0.5) : std::nullopt;
    const std::optional<std::uint64_t> count = round % 3 == 1 ? std::optional<std::uint64_t>(1) : std::nullopt;
    const auto by_ratio = plain_best<double>(
        query, text, width,
        [&](const std::string& span) -> std::optional<double> {
          const double s = text_samples::plain_similarity(query, span);
          // A similarity of 0 is never a match, with or without a cutoff. The distance measure
          // below has no such rule.
          if (s <= 0.0 || (fraction && s < *fraction)) return std::nullopt;
          return s;
        },
        [](double a, double b) { return a > b; });
    const auto by_distance = plain_best<std::uint64_t>(
        query, text, width,
        [&](const std::string& span) -> std::optional<std::uint64_t> {
          const std::uint64_t d = text_samples::plain_levenshtein(query, span);
          if (count && d > *count) return std::nullopt;
          return d;
        },
        [](std::uint64_t a, std::uint64_t b) { return a < b; });
    EXPECT_EQ(ratio(query, text, width, fraction), by_ratio) << query << " / " << text << " / " << width;
    EXPECT_EQ(distance(query, text, width, count), by_distance) << query << " / " << text << " / " << width;
  }
}

// Against the lattice form: every span a chain lattice of its own, measured with a fresh
// workspace, under every kind of cutoff and width.
TEST(StringPartialAlignment, AgreesWithThePlainFormsOnRandomTexts) {
  std::mt19937 rng(31);
  // The last two symbols take three and four bytes in UTF-8, so an offset counted in bytes would
  // show up as a wrong position.
  const std::vector<Symbol> small = {'a', 'b', 0x4E2D, 0x1F600};
  const std::uint64_t widths[] = {0, 1, 2, 3, 5, 9, kMax};
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 1, 2, 4, kMax};
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.3, 0.5, 0.75, 1.0};
  for (int round = 0; round < 400; ++round) {
    const auto& alphabet = round % 2 == 0 ? small : text_samples::kMixedAlphabet;
    const std::string query = text_samples::random_text(rng, round % 5 == 0 ? 2 : 7, alphabet);
    const std::string text = text_samples::random_text(rng, 16, alphabet);
    const std::uint64_t width = widths[round % std::size(widths)];
    // Moves on once per full cycle of the seven widths, so each width meets each of the six
    // cutoffs within 42 rounds.
    const auto count = counts[(round / 7) % std::size(counts)];
    const auto fraction = fractions[(round / 7) % std::size(fractions)];
    EXPECT_EQ(plain::outcome(string_partial_distance_alignment(query, text, width, count)),
              plain::outcome(plain::string_partial_distance_alignment(query, text, width, count)))
        << query << " / " << text << " / " << width;
    EXPECT_EQ(plain::outcome(string_partial_ratio_alignment(query, text, width, fraction)),
              plain::outcome(plain::string_partial_ratio_alignment(query, text, width, fraction)))
        << query << " / " << text << " / " << width;
  }
}

// Queries longer than one machine word.
TEST(StringPartialAlignment, LongQueriesAgreeWithThePlainForm) {
  std::mt19937 rng(37);
  const std::vector<Symbol> alphabet = {'a', 'b', 0x4E2D, 0x20000};
  // Adds at most one character at a time, so the text ends at exactly `chars` characters. A draw
  // may be empty, which is why this loops on the length and not on a count of draws.
  const auto text_of = [&](std::size_t chars) {
    std::string out;
    while (char_count(out) < chars) out += text_samples::random_text(rng, 1, alphabet);
    return out;
  };
  // One below, at and above 64 symbols, then at and above 128, where a query needs another word.
  for (const std::size_t query_chars : {63, 64, 65, 128, 129}) {
    const std::string query = text_of(query_chars);
    const std::string text = text_of(40);
    for (const std::uint64_t width : {std::uint64_t{4}, kMax}) {
      // With the cutoff a span must have at least 20 characters, since the length difference alone
      // costs an edit each. At width 4 nothing can match, so that pairing tests the empty result.
      for (const auto cutoff : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(query_chars - 20)}) {
        EXPECT_EQ(plain::outcome(string_partial_distance_alignment(query, text, width, cutoff)),
                  plain::outcome(plain::string_partial_distance_alignment(query, text, width, cutoff)))
            << query_chars << " / " << width;
      }
    }
  }
}

// The first span whose chain lattice would pass the cell limit is refused, with the
// lattice form's text: a query of 1,000,000 nodes meets spans of 16 nodes exactly at it.
TEST(StringPartialAlignment, TheCellLimitRefusesTheFirstSpanBeyondIt) {
  const std::string query(999'999, 'a');
  // 1,000,000 x 16 nodes is exactly 16,000,000 cells, which is still allowed. The cost is the
  // length difference, 999,999 - 15.
  EXPECT_EQ(distance(query, std::string(15, 'a'), kMax), D(999'984, 999'999, 0, 15));
  // No span could meet a cutoff of 0 against so long a query, but the refusal still comes first.
  const auto refused = string_partial_distance_alignment(query, std::string(16, 'a'), kMax, 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(display(refused.error()), "distance matrix 1000000x17 exceeds the maximum of 16000000 cells");
  // A narrower window never reaches it.
  EXPECT_EQ(distance(query, std::string(16, 'a'), 15), D(999'984, 999'999, 0, 15));
}

// Long spans that cannot beat the best are passed over, but not the one that is refused:
// three query nodes meet the first span of 5,333,333 characters beyond the limit.
TEST(StringPartialAlignment, PassingOverLongSpansStillMeetsTheCellLimit) {
  const std::string text = "ab" + std::string(5'333'400, 'c');
  const auto refused = string_partial_distance_alignment("ab", text, kMax, std::nullopt);
  // The exact match 'ab' at the start does not save the search: 3 x 5,333,334 is 16,000,002 cells,
  // two over the limit.
  ASSERT_FALSE(refused);
  EXPECT_EQ(display(refused.error()), "distance matrix 3x5333334 exceeds the maximum of 16000000 cells");
  // One character narrower gives 3 x 5,333,333 = 15,999,999 cells at most, so the match is
  // returned.
  EXPECT_EQ(distance("ab", text, 5'333'332), D(0, 2, 0, 2));
}

}  // namespace
}  // namespace vokta
