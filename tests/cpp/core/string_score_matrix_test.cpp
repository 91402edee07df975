/*
 * Checks pairwise string metrics and the query-by-choice matrices built on them. The pair
 * functions are first pinned to hand-worked values, then serve as the yardstick for each matrix
 * cell on seeded random texts, where a separate plain Levenshtein guards against a fault common to
 * both. Integer distances above their cutoff come back as cutoff plus one; normalized scores
 * beyond theirs collapse to the worst score, 0.0 for similarity and 1.0 for distance. The last
 * test covers matrices with no rows or no columns.
 */
#include "core/string_score_matrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "core/string_pair_metrics.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

using text_samples::plain_levenshtein;
using text_samples::random_texts;

// The largest possible cutoff: one more wraps to 0, so a cap computed as cutoff plus one without
// care would turn up as a distance of 0.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
const std::string kRange = "score_cutoff must be between 0.0 and 1.0";

TEST(StringPairMetrics, IntegerCutoffRule) {
  struct Case {
    const char* left;
    const char* right;
    std::optional<std::uint64_t> cutoff;
    std::uint64_t levenshtein, damerau;
  };
  // With "abc" and "xyz" the distance is 3: cutoff 1 gives 2, cutoff 3 keeps 3 because the bound
  // is inclusive. "ca" to "abc" is 3 for Damerau as well, which fixes the variant that may not
  // edit a swapped pair again; the unrestricted one would give 2. "日本語" adds one character, not
  // three bytes.
  const Case cases[] = {
      {"", "", std::nullopt, 0, 0},
      {"flaw", "lawn", std::nullopt, 2, 2},
      {"ab", "ba", std::nullopt, 2, 1},
      {"ca", "abc", std::nullopt, 3, 3},
      {"日本", "日本語", std::nullopt, 1, 1},
      {"abc", "xyz", 1, 2, 2},
      {"abc", "xyz", 3, 3, 3},
      {"abc", "abd", 0, 1, 1},
      {"abc", "abc", 0, 0, 0},
      {"abcd", "badc", 0, 1, 1},
      {"abcd", "badc", 5, 3, 2},
      {"abcd", "badc", kMax, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levenshtein_pair_with_cutoff(c.left, c.right, c.cutoff), c.levenshtein) << c.left << " " << c.right;
    const auto d = raw_damerau_distance_pair_with_cutoff(c.left, c.right, c.cutoff);
    // The Damerau form returns a result that can fail, so it is tested before being dereferenced.
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, c.damerau) << c.left << " " << c.right;
  }
}

// Doubles are compared exactly, without tolerance, so the order of the arithmetic matters. Two
// empty texts count as equal, which also settles the case where the longer length is 0.
TEST(StringPairMetrics, NormalizedFormsAndTheirCutoffs) {
  EXPECT_EQ(raw_normalized_similarity_pair("", ""), 1.0);
  EXPECT_EQ(raw_normalized_similarity_pair("abc", ""), 0.0);
  EXPECT_EQ(raw_normalized_similarity_pair("日本", "日本語"), 0.6666666666666667);
  EXPECT_EQ(*normalized_similarity_pair_with_cutoff("abc", "abd", std::nullopt), 0.6666666666666667);
  EXPECT_EQ(*normalized_similarity_pair_with_cutoff("abc", "abd", 0.7), 0.0);
  EXPECT_EQ(*normalized_similarity_pair_with_cutoff("abc", "abd", 0.6666666666666667), 0.6666666666666667);
  // 1.0 minus the similarity, not the distance over the longer length.
  EXPECT_EQ(*normalized_distance_pair_with_cutoff("abc", "abd", std::nullopt), 0.33333333333333326);
  // The distance is about 0.333, above 0.3, so it becomes 1.0; a cutoff of 0.5 leaves it as it is.
  EXPECT_EQ(*normalized_distance_pair_with_cutoff("abc", "abd", 0.3), 1.0);
  EXPECT_EQ(*normalized_distance_pair_with_cutoff("abc", "abd", 0.5), 0.33333333333333326);
  EXPECT_EQ(display(normalized_similarity_pair_with_cutoff("a", "b", 2.0).error()), kRange);
  EXPECT_EQ(display(normalized_distance_pair_with_cutoff("a", "b", -1.0).error()), kRange);
}

TEST(StringScoreMatrix, EveryCellIsThePairMetric) {
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    // The counts asked for run from 1 to 5 and from 0 to 5. As 5 and 6 share no factor, 30 rounds
    // pair each value of one with each of the other once, zero choices included.
    const Texts queries = random_texts(rng, 1 + round % 5, 12);
    const Texts choices = random_texts(rng, round % 6, 12);
    for (const std::optional<std::uint64_t> cutoff : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(0),
                                                      std::optional<std::uint64_t>(2), std::optional(kMax)}) {
      const auto lev = cdist_string_distance_matrix(queries, choices, cutoff);
      const auto dam = cdist_string_damerau_distance_matrix(queries, choices, cutoff);
      const auto combined = cdist_string_combined_distance_matrix(queries, choices, cutoff);
      ASSERT_EQ(lev.size(), queries.size());
      EXPECT_EQ(combined, dam);
      for (std::size_t i = 0; i < queries.size(); ++i) {
        ASSERT_EQ(lev[i].size(), choices.size());
        for (std::size_t j = 0; j < choices.size(); ++j) {
          EXPECT_EQ(lev[i][j], levenshtein_pair_with_cutoff(queries[i], choices[j], cutoff));
          EXPECT_EQ(dam[i][j], *raw_damerau_distance_pair_with_cutoff(queries[i], choices[j], cutoff));
          // Only uncapped cells can be held against the plain distance, since with a cutoff a cell
          // may hold cutoff plus one.
          if (!cutoff) {
            EXPECT_EQ(lev[i][j], plain_levenshtein(queries[i], choices[j]));
          }
        }
      }
    }
    for (const std::optional<double> cutoff : {std::optional<double>(), std::optional(0.0), std::optional(0.5),
                                               std::optional(1.0)}) {
      const auto sim = cdist_string_similarity_matrix(queries, choices, cutoff);
      const auto dist = cdist_string_normalized_distance_matrix(queries, choices, cutoff);
      ASSERT_TRUE(sim && dist);
      for (std::size_t i = 0; i < queries.size(); ++i) {
        for (std::size_t j = 0; j < choices.size(); ++j) {
          EXPECT_EQ((*sim)[i][j], *normalized_similarity_pair_with_cutoff(queries[i], choices[j], cutoff));
          EXPECT_EQ((*dist)[i][j], *normalized_distance_pair_with_cutoff(queries[i], choices[j], cutoff));
        }
      }
    }
  }
}

TEST(StringScoreMatrix, ShapesAndTheCutoffOfAMatrixWithoutCells) {
  EXPECT_EQ(cdist_string_distance_matrix({}, {"a"}, std::nullopt), Matrix<std::uint64_t>{});
  // No queries give no rows, while two queries without choices still give two empty rows. The
  // outer parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(cdist_string_distance_matrix({"a", "b"}, {}, std::nullopt), (Matrix<std::uint64_t>{{}, {}}));
  EXPECT_EQ(cdist_string_distance_matrix({"ab", "c"}, {"a", "b", "c"}, std::nullopt),
            (Matrix<std::uint64_t>{{1, 1, 2}, {1, 1, 0}}));
  EXPECT_EQ(cdist_string_distance_matrix({""}, {"abc"}, std::nullopt), Matrix<std::uint64_t>{{3}});
  // A bad cutoff is found at the first cell, so only a matrix with cells reports it.
  for (const double bad : {1.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(*cdist_string_similarity_matrix({}, {"a"}, bad), Matrix<double>{});
    EXPECT_EQ(*cdist_string_normalized_distance_matrix({"a", "b"}, {}, bad), (Matrix<double>{{}, {}}));
    // NaN compares false with both bounds, so a check that only asks "below 0.0 or above 1.0"
    // would let it by.
    EXPECT_EQ(display(cdist_string_similarity_matrix({"a"}, {"b"}, bad).error()), kRange);
    EXPECT_EQ(display(cdist_string_normalized_distance_matrix({"a"}, {"b"}, bad).error()), kRange);
  }
  EXPECT_EQ(*cdist_string_similarity_matrix({""}, {""}, std::nullopt), Matrix<double>{{1.0}});
}

}  // namespace
}  // namespace vokta
