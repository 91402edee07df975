/*
 * Checks distances and similarities between two lists of strings, where the closest pair of a left
 * and a right path decides the result. Lists are validated first, left before right, and problems
 * come back as a Refusal that names the list. The distance functions also have a limit on matrix
 * cells, which the similarities lack. Fixed cases cover texts, cutoffs and limits; random lists
 * are then compared with plain pairwise references.
 */
#include "core/path_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

using text_samples::plain_levenshtein;
using text_samples::plain_similarity;
using text_samples::random_texts;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Maps success to ok, so a single string comparison covers both outcomes.
std::string refusal_text(const Result<Unit, Refusal>& r) { return r ? "ok" : display(r.error()); }

// Repeated empty paths are valid here, unlike in Lattice::try_from_paths, which accepts an empty
// path only on its own. The second argument is the list name that opens the message.
TEST(PathMetrics, ValidationTexts) {
  struct Case {
    Paths paths;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "left_paths must contain at least one path"},
      {{"", "a"}, "left_paths cannot mix empty and non-empty paths"},
      {{"a", ""}, "left_paths cannot mix empty and non-empty paths"},
      {{""}, "ok"},
      {{"", ""}, "ok"},
      {{"a", "b", "a"}, "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_text(validate_paths(c.paths, "left_paths")), c.expected);
  EXPECT_EQ(refusal_text(validate_paths({}, "right_paths")), "right_paths must contain at least one path");
}

TEST(PathMetrics, LatticeFromPaths) {
  // Any number of empty paths collapses into one node that is both start and end.
  const auto empty = lattice_from_paths({"", "", ""}, "left_paths");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->node_count(), 1u);
  EXPECT_EQ(empty->start(), empty->end());
  // n paths of total length S give S - n + 2 nodes.
  const auto chains = lattice_from_paths({"ab", "cde", "日"}, "left_paths");
  ASSERT_TRUE(chains);
  // The 6 characters of 3 paths need 1 + 2 + 0 inner nodes besides the shared start and end, so 5.
  // The last path is one character despite its three bytes.
  EXPECT_EQ(chains->node_count(), 6u - 3u + 2u);
  EXPECT_EQ(chains->arcs().size(), 6u);
  EXPECT_EQ(display(lattice_from_paths({}, "right_paths").error()), "right_paths must contain at least one path");
}

// A distance above the cutoff is reported as cutoff plus one, not as its true value: abc and xyz
// differ by 3, and cutoff 1 gives 2. The largest cutoff must not wrap in that sum. The Damerau
// variants count a swap of neighbours as one edit, where the plain distance needs two.
TEST(PathMetrics, DistancesAndTheirCutoffs) {
  EXPECT_EQ(*distance_paths({"ab", "cd"}, {"cx"}, std::nullopt), 1u);
  EXPECT_EQ(*distance_paths({""}, {"abc"}, std::nullopt), 3u);
  EXPECT_EQ(*distance_paths({"", ""}, {""}, std::nullopt), 0u);
  EXPECT_EQ(*distance_paths({"abc"}, {"xyz"}, 1), 2u);
  EXPECT_EQ(*distance_paths({"abc"}, {"xyz"}, 5), 3u);
  EXPECT_EQ(*distance_paths({"abc"}, {"xyz"}, kMax), 3u);
  EXPECT_EQ(*distance_paths({"ab"}, {"ba"}, std::nullopt), 2u);
  EXPECT_EQ(*damerau_distance_paths({"ab"}, {"ba"}, std::nullopt), 1u);
  EXPECT_EQ(*damerau_distance_paths({"abcd"}, {"badc"}, 0), 1u);
  EXPECT_TRUE(*within_distance_paths({"abc"}, {"abd"}, 1));
  EXPECT_FALSE(*within_distance_paths({"abc"}, {"abd"}, 0));
  EXPECT_TRUE(*within_damerau_distance_paths({"ab"}, {"ba"}, 1));
  EXPECT_FALSE(*within_distance_paths({"ab"}, {"ba"}, 1));
}

// When both lists are bad, only the left one is reported; the right one is named once the left one
// passes.
TEST(PathMetrics, TheLeftListIsReportedFirst) {
  EXPECT_EQ(display(distance_paths({}, {}, std::nullopt).error()), "left_paths must contain at least one path");
  EXPECT_EQ(display(within_damerau_distance_paths({"a"}, {"", "b"}, 0).error()),
            "right_paths cannot mix empty and non-empty paths");
  EXPECT_EQ(display(normalized_distance_paths({"", "a"}, {}, std::nullopt).error()),
            "left_paths cannot mix empty and non-empty paths");
  // The lists are checked before the cutoff.
  EXPECT_EQ(display(normalized_similarity_paths({}, {"a"}, 2.0).error()), "left_paths must contain at least one path");
  EXPECT_EQ(display(normalized_similarity_paths({"a"}, {"a"}, 2.0).error()), "score_cutoff must be between 0.0 and 1.0");
}

TEST(PathMetrics, CellLimit) {
  // The matrix is measured in nodes, one more than the characters of a single path: 4001 x 4000 =
  // 16004000 cells, just over the limit. A small cutoff does not lift the limit.
  const std::string a(4000, 'a'), b(3999, 'a');
  const std::string expected = "distance matrix 4001x4000 exceeds the maximum of 16000000 cells";
  EXPECT_EQ(display(distance_paths({a}, {b}, std::nullopt).error()), expected);
  EXPECT_EQ(display(damerau_distance_paths({a}, {b}, 3).error()), expected);
  EXPECT_EQ(display(within_distance_paths({a}, {b}, 3).error()), expected);
  EXPECT_EQ(display(within_damerau_distance_paths({a}, {b}, 3).error()), expected);
  // 4000 x 4000 nodes is exactly the limit, and is measured.
  EXPECT_EQ(*distance_paths({b}, {b}, 0), 0u);
  // The similarities compare strings, which have no limit.
  EXPECT_EQ(*normalized_similarity_paths({a}, {b}, std::nullopt), normalized_similarity_from_distance(1, 4000, 3999));
}

TEST(PathMetrics, AgreeWithPlainPairwiseReferences) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    Paths left = random_texts(rng, 1 + round % 4, 7);
    Paths right = random_texts(rng, 1 + round % 3, 7);
    double best = 0.0;
    std::uint64_t nearest = std::numeric_limits<std::uint64_t>::max();
    for (const std::string& l : left) {
      for (const std::string& r : right) {
        best = std::max(best, plain_similarity(l, r));
        nearest = std::min(nearest, plain_levenshtein(l, r));
      }
    }
    // This function takes lists without validating them, so it is compared before mixed lists are
    // skipped.
    EXPECT_EQ(max_normalized_similarity(left, right), best);
    const bool valid = validate_paths(left, "l") && validate_paths(right, "r");
    if (!valid) continue;
    EXPECT_EQ(*normalized_similarity_paths(left, right, std::nullopt), best);
    // The comparison is exact, so the distance has to be computed as this very subtraction.
    EXPECT_EQ(*normalized_distance_paths(left, right, std::nullopt), 1.0 - best);
    EXPECT_EQ(*distance_paths(left, right, std::nullopt), nearest);
    EXPECT_EQ(*within_distance_paths(left, right, nearest), true);
    // For a nearest distance of 0 the subtraction would wrap to the largest cutoff, and the
    // expected false would not hold.
    if (nearest > 0) {
      EXPECT_EQ(*within_distance_paths(left, right, nearest - 1), false);
    }
    const std::uint64_t cutoff = round % 4;
    // With a nearest distance of 5 and cutoff 2 the answer is 3; at or below the cutoff it is
    // exact.
    EXPECT_EQ(*distance_paths(left, right, cutoff), nearest <= cutoff ? nearest : cutoff + 1);
  }
  // An empty list on either side has no pair to compare and gives 0.0 instead of a refusal.
  EXPECT_EQ(max_normalized_similarity({}, {"a"}), 0.0);
  EXPECT_EQ(max_normalized_similarity({"a"}, {}), 0.0);
}

}  // namespace
}  // namespace vokta
