/*
 * Checks that whole score matrices hold the same values as their pairs scored one at a time, over
 * seeded random inputs and small worked cases. The random tests draw path sets, turn them into
 * lattices where a matrix takes lattices, and recompute each cell through the pairwise function,
 * with queries as rows and choices as columns. The other matrix tests pin the edges: what a cell
 * holds beyond its cutoff, when a bad cutoff is reported, and how one oversized cell fails the
 * whole matrix. The last test covers the loop that produces readings text by text and stops at its
 * first error.
 */
#include "core/reading_score_matrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/combined_distance.h"
#include "core/path_metrics.h"
#include "core/readings_of_each.h"
#include "core/string_distance.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

using text_samples::random_texts;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
const std::string kRange = "score_cutoff must be between 0.0 and 1.0";

// Returns exactly `count` sets. A set that fails validation is dropped and drawn again at the same
// size, since the size follows from how many were kept: 1, 2, 3, 1 and so on. The generator has
// moved on by then, so the retry sees new texts.
std::vector<PathSet> random_path_sets(std::mt19937& rng, std::size_t count) {
  std::vector<PathSet> sets;
  while (sets.size() < count) {
    PathSet set = random_texts(rng, 1 + sets.size() % 3, 6);
    if (validate_paths(set, "paths")) sets.push_back(std::move(set));
  }
  return sets;
}

// Dereferences each result unchecked, so the sets must already have passed validate_paths, as
// those from random_path_sets have.
std::vector<Lattice> lattices_of(const std::vector<PathSet>& sets) {
  std::vector<Lattice> out;
  for (const PathSet& set : sets) out.push_back(*lattice_from_paths(set, "paths"));
  return out;
}

std::uint64_t surface_damerau(const std::string& a, const std::string& b) {
  StringDistanceWorkspace ws;
  return ws.damerau_levenshtein(to_symbols(a), to_symbols(b));
}

// A pair's distance is the smaller of its surface and reading distances, and a pair beyond the
// cutoff reports cutoff + 1 instead of an error or an empty value.
TEST(CombinedDistance, TheSmallerOfSurfaceAndReadings) {
  const Lattice ab = *lattice_from_paths({"ab"}, "l"), abc = *lattice_from_paths({"abc"}, "r");
  const Lattice aaaa = *lattice_from_paths({"aaaa"}, "l"), bbbb = *lattice_from_paths({"bbbb"}, "r");
  struct Case {
    const char* left;
    const char* right;
    // References, so the lattices declared above must outlive the table.
    const Lattice& l;
    const Lattice& r;
    std::optional<std::uint64_t> cutoff;
    std::uint64_t expected;
  };
  // 'abcde' and 'vwxyz' differ in 5 places, 'aaaa' and 'bbbb' in 4. Without a cutoff the result is
  // 4; with cutoff 2 both are beyond it and the result is 2 + 1 = 3. In the last row the cutoff is
  // the largest value, where cutoff + 1 would wrap to 0, and the exact 4 must still come back.
  const Case cases[] = {
      {"abcde", "vwxyz", ab, abc, std::nullopt, 1},  // by the readings
      {"abcde", "vwxyz", ab, abc, 2, 1},
      {"abcde", "vwxyz", aaaa, bbbb, 2, 3},  // both beyond the cutoff
      {"abcde", "vwxyz", aaaa, bbbb, std::nullopt, 4},
      {"ab", "ba", aaaa, bbbb, std::nullopt, 1},  // by the surface, with a transposition
      {"same", "same", aaaa, bbbb, 0, 0},
      {"one", "two", ab, ab, 0, 0},  // a shared reading
      {"one", "two", ab, abc, 0, 1},
      {"abcde", "vwxyz", aaaa, bbbb, kMax, 4},
  };
  for (const Case& c : cases) {
    const auto d = combined_distance_with_cutoff(c.left, c.right, c.l, c.r, c.cutoff);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, c.expected) << c.left << " " << c.right;
  }
}

TEST(ReadingScoreMatrix, LatticeMatricesAreTheirPairwiseCells) {
  std::mt19937 rng(31);
  for (int round = 0; round < 20; ++round) {
    // Every fourth round has no queries, so matrices without rows are covered too; there is at
    // least one choice in each round.
    const auto query_sets = random_path_sets(rng, round % 4);
    const auto choice_sets = random_path_sets(rng, 1 + round % 3);
    const Texts query_texts = random_texts(rng, query_sets.size(), 5);
    const Texts choice_texts = random_texts(rng, choice_sets.size(), 5);
    const auto q = lattices_of(query_sets), c = lattices_of(choice_sets);
    for (const std::optional<std::uint64_t> cutoff :
         {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(0), std::optional<std::uint64_t>(2)}) {
      const auto lev = cdist_distance_matrix(q, c, cutoff);
      const auto dam = cdist_damerau_distance_matrix(q, c, cutoff);
      const auto combined = cdist_combined_distance_matrix(query_texts, choice_texts, q, c, cutoff);
      ASSERT_TRUE(lev && dam && combined);
      ASSERT_EQ(lev->size(), q.size());
      for (std::size_t i = 0; i < q.size(); ++i) {
        ASSERT_EQ((*lev)[i].size(), c.size());
        for (std::size_t j = 0; j < c.size(); ++j) {
          EXPECT_EQ((*lev)[i][j], *distance_with_cutoff(q[i], c[j], cutoff));
          EXPECT_EQ((*dam)[i][j], *damerau_distance_with_cutoff(q[i], c[j], cutoff));
          // The surface side counts a swap of neighbours as one edit, while the reading side uses
          // the plain lattice distance, not the Damerau one. Both are taken without a cutoff here,
          // so the capping can be applied by hand below.
          const std::uint64_t exact = std::min(surface_damerau(query_texts[i], choice_texts[j]),
                                               *distance_with_cutoff(q[i], c[j], std::nullopt));
          // With cutoff 2, an exact distance of 2 stays 2 and one of 5 becomes 3.
          EXPECT_EQ((*combined)[i][j], !cutoff || exact <= *cutoff ? exact : *cutoff + 1);
          EXPECT_EQ((*combined)[i][j],
                    *combined_distance_with_cutoff(query_texts[i], choice_texts[j], q[i], c[j], cutoff));
        }
      }
    }
  }
}

// A cell is the best similarity over all pairs of one query path and one choice path, and the
// normalized distance is its complement. Exact equality is right for doubles here, because the
// expected value comes from the same pairwise function and one subtraction.
TEST(ReadingScoreMatrix, PathSetMatricesAreTheBestPairs) {
  std::mt19937 rng(37);
  for (int round = 0; round < 20; ++round) {
    auto queries = random_path_sets(rng, round % 4);
    auto choices = random_path_sets(rng, 1 + round % 3);
    if (round % 5 == 0) choices.push_back({});  // an empty set scores 0.0
    const auto sim = cdist_similarity_matrix(queries, choices, std::nullopt);
    const auto dist = cdist_normalized_distance_matrix(queries, choices, std::nullopt);
    ASSERT_TRUE(sim && dist);
    for (std::size_t i = 0; i < queries.size(); ++i) {
      for (std::size_t j = 0; j < choices.size(); ++j) {
        const double best = max_normalized_similarity(queries[i], choices[j]);
        EXPECT_EQ((*sim)[i][j], best);
        EXPECT_EQ((*dist)[i][j], 1.0 - best);
      }
    }
  }
}

// The cutoff acts on each cell alone: a similarity below it becomes 0.0 and a normalized distance
// above it becomes 1.0, while the other cells keep their values.
TEST(ReadingScoreMatrix, FractionCutoffPerCell) {
  // 'abcde' against 'abcxy' scores 0.6, against 'abxyz' 0.4, against '' 0.0.
  const std::vector<PathSet> queries = {{"abcde"}};
  const std::vector<PathSet> choices = {{"abcxy"}, {"abxyz"}, {}, {"zzzzz", "abcde"}};
  EXPECT_EQ(*cdist_similarity_matrix(queries, choices, 0.5), (Matrix<double>{{0.6, 0.0, 0.0, 1.0}}));
  // A score equal to the cutoff is kept, so 0.6 survives a cutoff of 0.6. The last choice scores
  // 1.0 through its second path, whatever the first one scores.
  EXPECT_EQ(*cdist_similarity_matrix(queries, choices, 0.6), (Matrix<double>{{0.6, 0.0, 0.0, 1.0}}));
  EXPECT_EQ(*cdist_normalized_distance_matrix(queries, choices, 0.5), (Matrix<double>{{0.4, 1.0, 1.0, 0.0}}));
  EXPECT_EQ(*cdist_normalized_distance_matrix(queries, choices, 0.4), (Matrix<double>{{0.4, 1.0, 1.0, 0.0}}));
  // Just under the distance of 0.4, so that cell turns into 1.0 and only the identical path stays
  // at 0.0.
  EXPECT_EQ(*cdist_normalized_distance_matrix(queries, choices, 0.39), (Matrix<double>{{1.0, 1.0, 1.0, 0.0}}));
  // NaN is neither below 0.0 nor above 1.0, so a check made of those two comparisons alone would
  // let it through.
  for (const double bad : {1.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(display(cdist_similarity_matrix(queries, choices, bad).error()), kRange);
    EXPECT_EQ(display(cdist_normalized_distance_matrix(queries, choices, bad).error()), kRange);
    // With no cell to score, a bad cutoff is not an error. One query without choices gives one
    // empty row; no queries give no rows.
    EXPECT_EQ(*cdist_similarity_matrix(queries, {}, bad), (Matrix<double>{{}}));
    EXPECT_EQ(*cdist_normalized_distance_matrix({}, choices, bad), Matrix<double>{});
  }
}

// A text of n characters makes a lattice of n + 1 nodes. The first row needs 2 x 4000 cells and
// fits, the second 4001 x 4000 = 16,004,000 and does not, and the caller gets the error instead of
// a partly filled matrix.
TEST(ReadingScoreMatrix, ACellOverTheLimitEndsTheMatrix) {
  const std::vector<Lattice> q = {*lattice_from_paths({"a"}, "q"), *lattice_from_paths({std::string(4000, 'a')}, "q")};
  const std::vector<Lattice> c = {*lattice_from_paths({std::string(3999, 'b')}, "c")};
  const std::string expected = "distance matrix 4001x4000 exceeds the maximum of 16000000 cells";
  EXPECT_EQ(display(cdist_distance_matrix(q, c, std::nullopt).error()), expected);
  EXPECT_EQ(display(cdist_damerau_distance_matrix(q, c, 1).error()), expected);
  // The surface texts are one edit apart, already within the cutoff of 1, yet the reading lattices
  // still raise the limit error.
  EXPECT_EQ(display(cdist_combined_distance_matrix({"a", "b"}, {"c"}, q, c, 1).error()), expected);
  EXPECT_EQ(*cdist_distance_matrix({}, c, std::nullopt), Matrix<std::uint64_t>{});
  // Without choices the long query is never paired, so it gives an empty row and no error.
  EXPECT_EQ(*cdist_distance_matrix(q, {}, std::nullopt), (Matrix<std::uint64_t>{{}, {}}));
}

struct NoReadings {
  std::string text;
};
// Sits in the same namespace as the error type, so argument-dependent lookup finds it.
std::string display(const NoReadings& e) { return "unsupported direct pinyin input \"" + e.text + "\""; }

TEST(ReadingsOfEach, InOrderUntilTheFirstError) {
  std::vector<std::string> asked;
  auto produce = [&](const std::string& text) -> Result<std::size_t, NoReadings> {
    // Recorded before the outcome is decided, so the failing text shows up in the log as well.
    asked.push_back(text);
    if (text.empty()) return Err{NoReadings{text}};
    return text.size();
  };
  const std::vector<std::string> good = {"a", "bcd"};
  EXPECT_EQ(*readings_of_each(good, produce), (std::vector<std::size_t>{1, 3}));
  // Without this the texts of the successful run would still be in the log compared at the end.
  asked.clear();
  const std::vector<std::string> bad = {"a", "", "never"};
  const auto r = readings_of_each(bad, produce);
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()), "unsupported direct pinyin input \"\"");
  // The text after the failing one is never asked for.
  EXPECT_EQ(asked, (std::vector<std::string>{"a", ""}));
}

}  // namespace
}  // namespace vokta
